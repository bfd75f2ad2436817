#!/usr/bin/env bash
# Every man page lints clean and has the sections a user looks for.
# Usage: man_pages_test.sh PROGRAM...   (run from the folder of the pages)
set -euo pipefail
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
command -v mandoc >/dev/null || echo "mandoc is not installed: linting with groff only"

for program in "$@"; do
  page=$program.1
  [[ -f $page ]] || { fail "$page is missing"; continue; }
  if command -v mandoc >/dev/null; then
    out=$(mandoc -T lint "$page" 2>&1) || true
    [[ -z $out ]] || fail "mandoc -T lint $page: $out"
  fi
  out=$(groff -ww -man -z "$page" 2>&1) || true
  [[ -z $out ]] || fail "groff -ww -man -z $page: $out"

  sections=(NAME SYNOPSIS DESCRIPTION KEYS SCREEN "EXIT STATUS" FILES ENVIRONMENT EXAMPLES NOTES)
  case $program in
    voc[gpb]*) sections+=("PIPE MODE") ;;
    vocview | livetrace) sections+=(WINDOW) ;;
  esac
  for section in "${sections[@]}"; do
    grep -qE "^\.SH \"?$section\"?$" "$page" || fail "$page has no $section section"
  done
  grep -q "^\.TH ${program^^} 1 " "$page" || fail "$page is not ${program^^}(1)"
  case $program in
    vocview | livetrace) ;;
    *) grep -q 'xargs .*-P' "$page" || fail "$page shows no batch with xargs -P" ;;
  esac
done
exit $status
