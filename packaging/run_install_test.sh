#!/usr/bin/env bash
# ./run install, then ./run uninstall: every file and every folder the install made goes,
# and what was there before stays as it was, also after a second install over the first.
set -euo pipefail
: "${SUITE_BUILD:?the build tree}" "${SUITE_SOURCE:?the source tree}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build under test, and records of its own: a real install's records stay untouched.
export VOC_BUILD=$SUITE_BUILD VOC_INSTALL_RECORDS=$work/records
run() {
  "$SUITE_SOURCE/run" "$@" >"$work/run.log" 2>&1 || fail "./run $*: $(tail -5 "$work/run.log")"
}
tree() { (cd "$1" && find . -printf '%M %p\n' | LC_ALL=C sort); }

# A prefix whose folders do not exist yet: none of them is left afterwards.
run install "$work/new/prefix with blank"
[[ -x "$work/new/prefix with blank/bin/vocgain" ]] || fail "install put no bin/vocgain in place"
run uninstall
[[ ! -e "$work/new" ]] || fail "uninstall left behind: $(find "$work/new")"

# A prefix with folders and a file of its own: exactly those stay.
old=$work/old
mkdir -p "$old/bin" "$old/share/man/man1" "$old/share/applications"
echo other >"$old/share/applications/other.desktop"
chmod 0750 "$old/share/man"
before=$(tree "$old")
run install "$old"
run install "$old"
[[ $(tree "$old") != "$before" ]] || fail "install changed nothing in $old"
run uninstall
after=$(tree "$old")
[[ $after == "$before" ]] || fail "uninstall did not leave $old as it was: $(diff <(echo "$before") <(echo "$after"))"

# Without a recorded install there is nothing to remove, and it says so.
if "$SUITE_SOURCE/run" uninstall 2>"$work/err"; then fail "a second uninstall succeeded"; fi
grep -q 'Nothing to remove' "$work/err" || fail "a second uninstall said: $(cat "$work/err")"
echo "run install/uninstall: ok"
