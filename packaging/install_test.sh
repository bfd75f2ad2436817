#!/usr/bin/env bash
# cmake --install into a fresh prefix: every part lands in its place, and the installed
# converters run from another folder, with their sound module.
# install_test.sh MODULEDIR: the speaker module's folder below the prefix.
set -euo pipefail
: "${SUITE_BUILD:?the build tree}"
moduledir=${1:?the module folder below the prefix}
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
socket="voc-install-test-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/prefix with blank"
cmake --install "$SUITE_BUILD" --prefix "$prefix" >/dev/null

converters=(vocgain vocpace vocback vocblend)
programs=("${converters[@]}" vocview livetrace)
expected=("$moduledir/libvoc_speaker.so" share/doc/voc-suite/README.md
  share/doc/voc-suite/LICENSE share/doc/voc-suite/copyright share/doc/voc-suite/changelog.gz
  share/metainfo/org.example.vocsuite.metainfo.xml)
for program in "${programs[@]}"; do
  expected+=("bin/$program" "share/man/man1/$program.1.gz")
done
for viewer in vocview livetrace; do
  expected+=("share/applications/$viewer.desktop" "share/icons/hicolor/scalable/apps/$viewer.svg"
    "share/metainfo/org.example.vocsuite.$viewer.metainfo.xml")
done
for converter in "${converters[@]}"; do
  expected+=("share/bash-completion/completions/$converter")
done
for file in "${expected[@]}"; do
  [[ -f "$prefix/$file" ]] || fail "$file was not installed"
done
for program in "${programs[@]}"; do
  [[ -x "$prefix/bin/$program" ]] || fail "bin/$program is not executable"
done
# The install brought the applications folder's cache up to date: VOC files open in VOCVIEW.
grep -qx 'audio/x-voc=vocview.desktop;' "$prefix/share/applications/mimeinfo.cache" ||
  fail "the installed mimeinfo.cache does not give VOC files to vocview"
if command -v xdg-mime >/dev/null; then
  ln -s "$prefix" "$work/prefix"  # xdg-mime splits its folders at blanks
  default=$(XDG_DATA_DIRS="$work/prefix/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_CONFIG_DIRS="$work/config" xdg-mime query default audio/x-voc)
  [[ $default == vocview.desktop ]] || fail "xdg-mime gives VOC files to '$default'"
fi
grep -q '^\.TH VOCGAIN 1' <<<"$(gzip -dc "$prefix/share/man/man1/vocgain.1.gz")" ||
  fail "the installed vocgain page is not VOCGAIN(1)"
# The converters find their module beside them, not through a RUNPATH that every library
# they link would be looked for in first.
# They need the C library alone at their start (the rest is loaded when a run needs it;
# a sanitizer build brings its own run-time and is not held to that).
for converter in "${converters[@]}"; do
  dynamic=$(readelf -d "$prefix/bin/$converter")
  if grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic"; then fail "$converter has a search path"; fi
  needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | sort | tr '\n' ' ')
  if [[ $needed != *libasan* && $needed != "ld-linux-x86-64.so.2 libc.so.6 " ]]; then
    fail "$converter needs more than the C library at its start: $needed"
  fi
done

# Pipe mode, by name from PATH, in a folder far from the build and the prefix.
mkdir "$work/songs"
cd "$work/songs"
export PATH="$prefix/bin:$PATH"
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 SPEECH.VOC synth 0.5 sine 440 vol 0.5
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 HUM.VOC synth 0.3 sine 220 vol 0.5
run() { # run NAME KEYS ARGS...: one converter in pipe mode; its target must be whole.
  local name=$1 keys=$2 target=${*: -1}
  shift 2
  printf "$keys" | "$name" "$@" 2>"$name.err" || fail "$name $* failed: $(cat "$name.err")"
  [[ -s $target ]] || fail "$name wrote no $target"
  # Read whole before grep looks: grep -q would stop early and, with pipefail, sox's
  # SIGPIPE would fail the line.
  local stat
  stat=$(sox "$target" -n stat 2>&1)
  grep -q '^Length (seconds): *0\.[2-5]' <<<"$stat" ||
    fail "sox does not read $target whole: $(head -3 <<<"$stat")"
}
run vocgain '\r\rI\r50\r' SPEECH.VOC LOUD.VOC
run vocpace '\r\r8000\r' SPEECH.VOC SLOW.VOC
run vocback '' SPEECH.VOC BACK.VOC
run vocblend '\r\r\r50\r' SPEECH.VOC HUM.VOC MIX.VOC
cmp -s SPEECH.VOC LOUD.VOC && fail "vocgain copied the source unchanged"

# In a terminal the end tone goes through the speaker module: with SDL's disk driver
# the tone lands in a file. A copy of the program without the module stays silent.
tone_of() { # tone_of PROGRAM TONEFILE: vocgain run in tmux, keys typed
  local program=$1 tone=$2 i
  rm -f "$tone" rc
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='$tone' '$program' SPEECH.VOC TONE.VOC; echo \$? > rc"
  for ((i = 0; i < 100; i++)); do
    tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q 'Target File' && break
    sleep 0.1
  done
  tmux -L "$socket" send-keys Enter Enter I Enter 5 0 Enter
  for ((i = 0; i < 200; i++)); do
    [[ -s rc ]] && break
    sleep 0.1
  done
  [[ -s rc ]] || fail "$program did not end in the terminal"
  [[ $(cat rc) == 0 ]] || fail "$program in the terminal ended with status $(cat rc)"
}
tone_of vocgain "$work/tone.raw"
[[ -s "$work/tone.raw" ]] || fail "the installed vocgain made no sound through its module"
mkdir "$work/alone"
cp "$prefix/bin/vocgain" "$work/alone/"
tone_of "$work/alone/vocgain" "$work/alone.raw"
[[ ! -s "$work/alone.raw" ]] || fail "a copy without the module still made a sound"
echo "install: ok"
