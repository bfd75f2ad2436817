#!/usr/bin/env bash
# The Debian package as ./run package builds it from debian/: the installed files of the
# suite, run-time dependencies (found by dpkg-shlibdeps, and the libraries the converters
# load when they need them), the fields Debian asks for, the suite's version, no ldconfig
# for the private module, and not one lintian tag at the pedantic level on the package
# and its .changes (but those debian/voc-suite.lintian-overrides explains).
# package_test.sh MODULEDIR VERSION: the speaker module's folder below /usr, the version.
set -euo pipefail
: "${SUITE_SOURCE:?the source tree}"
moduledir=${1:?the module folder below /usr}
version=${2:?the version of the suite}
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The unit tests of the package build ran in this build already.
VOC_BUILD=$work/build DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
  "$SUITE_SOURCE/run" package >"$work/package.log" 2>&1 ||
  fail "./run package: $(tail -20 "$work/package.log")"
debs=("$work"/build/voc-suite_*.deb)
[[ -f ${debs[0]} && ${#debs[@]} == 1 ]] || fail "no single voc-suite_*.deb: ${debs[*]}"
deb=${debs[0]}
changes=("$work"/build/voc-suite_*.changes)
[[ -f ${changes[0]} ]] || fail "./run package left no .changes"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
# Debian keeps its documents compressed, as dh_compress does.
expected=("/usr/$moduledir/libvoc_speaker.so" /usr/share/doc/voc-suite/README.md.gz
  /usr/share/doc/voc-suite/copyright /usr/share/doc/voc-suite/changelog.gz
  /usr/share/metainfo/org.example.vocsuite.metainfo.xml)
for program in vocgain vocpace vocback vocblend vocview livetrace; do
  expected+=("/usr/bin/$program" "/usr/share/man/man1/$program.1.gz")
done
for viewer in vocview livetrace; do
  expected+=("/usr/share/applications/$viewer.desktop"
    "/usr/share/icons/hicolor/scalable/apps/$viewer.svg"
    "/usr/share/metainfo/org.example.vocsuite.$viewer.metainfo.xml")
done
for converter in vocgain vocpace vocback vocblend; do
  expected+=("/usr/share/bash-completion/completions/$converter")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
# The licence is in the copyright file; no second copy.
if grep -q '/LICENSE$' "$work/files"; then fail "the package holds a LICENSE beside its copyright"; fi
# The applications folder's cache is the system's (dpkg's desktop-file-utils trigger
# makes it), never the package's.
if grep -q 'mimeinfo\.cache$' "$work/files"; then
  fail "the package holds a mimeinfo.cache"
fi
# Nothing of the build, the tests or the demos goes into the package.
if grep -E '_test$|_demo$|_bench$|/include/|\.a$' "$work/files"; then
  fail "the package holds files of the build"
fi

# The module is private: no maintainer script runs ldconfig for it.
dpkg-deb -e "$deb" "$work/control"
if grep -l ldconfig "$work/control"/* 2>/dev/null; then
  fail "a maintainer script calls ldconfig"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == voc-suite ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version $(field Version), but the suite is $version"
[[ $(field Maintainer) == *@* ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
for library in libncursesw6 libtinfo6 libacl1 libattr1 libsoxr0 libsdl2-2.0-0 libc6 libstdc++6; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done
# Libraries only the tests use stay out.
[[ $depends != *libpng* && $depends != *libgtest* ]] || fail "Depends holds test libraries: $depends"

lintian --pedantic -I --no-tag-display-limit "$deb" "${changes[0]}" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.log")"
if grep -E '^[EWIPX]: ' "$work/lintian.log"; then fail "lintian --pedantic -I has tags (above)"; fi
echo "package: ok ($(basename "$deb"), Depends: $depends)"
