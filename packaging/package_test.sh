#!/usr/bin/env bash
# The Debian package: the installed files of the suite, run-time dependencies (found by
# dpkg-shlibdeps, and the libraries the converters load when they need them), the fields
# Debian asks for, no ldconfig for the private module and no lintian error.
# package_test.sh MODULEDIR: the speaker module's folder below /usr.
set -euo pipefail
: "${SUITE_BUILD:?the build tree}"
moduledir=${1:?the module folder below /usr}
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$SUITE_BUILD/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/voc-suite_*.deb)
[[ -f ${debs[0]} && ${#debs[@]} == 1 ]] || fail "no single voc-suite_*.deb: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expected=("/usr/$moduledir/libvoc_speaker.so" /usr/share/doc/voc-suite/README.md
  /usr/share/doc/voc-suite/LICENSE /usr/share/doc/voc-suite/copyright
  /usr/share/doc/voc-suite/changelog.gz)
for program in vocgain vocpace vocback vocblend vocview livetrace; do
  expected+=("/usr/bin/$program" "/usr/share/man/man1/$program.1.gz")
done
for viewer in vocview livetrace; do
  expected+=("/usr/share/applications/$viewer.desktop"
    "/usr/share/icons/hicolor/scalable/apps/$viewer.svg")
done
for converter in vocgain vocpace vocback vocblend; do
  expected+=("/usr/share/bash-completion/completions/$converter")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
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
[[ -n $(field Version) ]] || fail "no Version"
[[ $(field Maintainer) == *@* ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
for library in libncursesw6 libtinfo6 libacl1 libattr1 libsoxr0 libsdl2-2.0-0 libc6 libstdc++6; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done
# Libraries only the tests use stay out.
[[ $depends != *libpng* && $depends != *libgtest* ]] || fail "Depends holds test libraries: $depends"

if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
  if grep -E '^E: ' "$work/lintian.log"; then
    fail "lintian found errors"
  fi
else
  echo "lintian is not installed: skipped"
fi
echo "package: ok ($(basename "$deb"), Depends: $depends)"
