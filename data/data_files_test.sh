#!/usr/bin/env bash
# The desktop entries and the AppStream metainfo are valid (the metainfo without even a
# pedantic hint), the metainfo names this release and the viewers' desktop entries, and
# the converters' completion offers VOC files in any case of their name, and folders, but
# no other files.
# data_files_test.sh VERSION: the suite's version.
set -euo pipefail
version=${1:?the version of the suite}
here=$(pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate vocview.desktop livetrace.desktop 2>&1) || fail "$out"
  [[ -z $out ]] || fail "desktop-file-validate: $out"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --pedantic --no-net --no-color ./*.metainfo.xml 2>&1) || fail "$out"
  if grep -E '^ *[EWIP]: ' <<<"$out"; then fail "appstreamcli validate: $out"; fi
else
  echo "appstreamcli is not installed: metainfo not validated"
fi
for metainfo in ./*.metainfo.xml; do
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo does not list $version"
done
for viewer in vocview livetrace; do
  grep -q "<launchable type=\"desktop-id\">$viewer.desktop<" "org.example.vocsuite.$viewer.metainfo.xml" ||
    fail "the metainfo of $viewer does not launch $viewer.desktop"
done
# A file manager opens a VOC file with VOCVIEW, passing its name; LIVETRACE takes no file.
grep -qx 'Exec=vocview %f' vocview.desktop || fail "vocview.desktop does not pass the file"
grep -qx 'MimeType=audio/x-voc;' vocview.desktop || fail "vocview.desktop does not claim VOC files"
grep -qx 'Exec=livetrace' livetrace.desktop || fail "livetrace.desktop does not start livetrace"
! grep -q '^MimeType=' livetrace.desktop || fail "livetrace.desktop claims a file type"
# Its action starts the triggered sweep.
grep -qx 'Actions=triggered;' livetrace.desktop || fail "livetrace.desktop has no triggered action"
sed -n '/^\[Desktop Action triggered\]$/,$p' livetrace.desktop | grep -qx 'Exec=livetrace --trigger' ||
  fail "livetrace.desktop's triggered action does not start livetrace --trigger"
for viewer in vocview livetrace; do
  grep -qx "Icon=$viewer" "$viewer.desktop" || fail "$viewer.desktop names another icon"
  grep -q '<svg' "icons/$viewer.svg" || fail "icons/$viewer.svg is no SVG image"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir 'My Songs' other
touch a.voc B.VOC c.Voc 'd e.voc' f.wav vocnot.txt 'My Songs/x.VoC' 'My Songs/y.mp3'
# shellcheck source=/dev/null
source "$here/voc-suite.bash-completion"
complete -p vocgain vocpace vocback vocblend >/dev/null || fail "no completion for a converter"

# complete [PROGRAM [WORDS...]] WORD: the sorted candidates for the last word of
# "PROGRAM WORDS... WORD" (vocgain and no words before it when not given).
complete_word() {
  if (($# == 1)); then set -- vocgain "$1"; fi
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  _voc_suite_names
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|'
}
cases=(
  "|B.VOC|My Songs|a.voc|c.Voc|d e.voc|other"
  "a|a.voc"
  "My|My Songs"
  "My Songs/|My Songs/x.VoC"
  "f|"
  "--|--decrease|--help|--increase|--no-clobber|--quiet|--target-directory|--version"
)
for row in "${cases[@]}"; do
  word=${row%%|*}
  want=${row#*|}
  got=$(complete_word "$word")
  [[ $got == "$want" ]] || fail "completing '$word': got '$got', want '$want'"
done
# Each converter offers its own options; a value is not completed; after "--" all names.
[[ $(complete_word vocpace --r) == "--rate" ]] || fail "vocpace --r: $(complete_word vocpace --r)"
[[ $(complete_word vocback --b) == "--batch" ]] || fail "vocback --b: $(complete_word vocback --b)"
[[ $(complete_word vocblend -m a) == "" ]] || fail "vocblend -m a: $(complete_word vocblend -m a)"
[[ $(complete_word vocblend --m) == "--mix" ]] || fail "vocblend --m: $(complete_word vocblend --m)"
# After -t only folders.
[[ $(complete_word vocgain -t M) == "My Songs" ]] || fail "vocgain -t M: $(complete_word vocgain -t M)"
[[ $(complete_word vocgain -t a) == "" ]] || fail "vocgain -t a: $(complete_word vocgain -t a)"
[[ $(complete_word vocblend --t) == "" ]] || fail "vocblend --t: $(complete_word vocblend --t)"
touch -- -x.voc
[[ $(complete_word vocgain -- -) == "-x.voc" ]] || fail "vocgain -- -: $(complete_word vocgain -- -)"
echo "desktop entries and completion: ok"
