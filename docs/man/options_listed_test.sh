#!/usr/bin/env bash
# Every option a converter's --help lists is in its man page's OPTIONS and in its shell
# completion, and neither of them names an option --help does not.
# Usage: options_listed_test.sh PROGRAMS_DIR COMPLETION CONVERTER...   (run from the pages)
set -euo pipefail
bin=$1 completion=$2
shift 2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# shellcheck source=/dev/null
source "$completion"

# The option names of a list of words, one a line, sorted.
names() { grep -oE -- '--?[a-z][a-z-]*' | sort -u; }

for program in "$@"; do
  # The options' column of --help: the lines that start with blanks and a dash, up to the
  # two blanks before the help line.
  help=$("$bin/$program" --help | sed -nE 's/^ +(-.*)$/\1/p' | sed 's/  .*//' | names)
  [[ -n $help ]] || { fail "$program --help lists no option"; continue; }
  # The man page: the line after each .TP of the OPTIONS section, its \- made -.
  man=$(awk '/^\.SH OPTIONS/ { in_options = 1; next } /^\.SH/ { in_options = 0 }
             in_options && previous == ".TP" { print } { previous = $0 }' "$program.1" |
    sed 's/\\-/-/g' | names)
  completed=$(_voc_suite_options "$program" | tr ' ' '\n' | names)
  for listed in man completed; do
    missing=$(comm -23 <(echo "$help") <(echo "${!listed}"))
    extra=$(comm -13 <(echo "$help") <(echo "${!listed}"))
    [[ -z $missing ]] || fail "$program: --help has $(echo $missing) but the $listed list does not"
    [[ -z $extra ]] || fail "$program: the $listed list has $(echo $extra) but --help does not"
  done
done
exit $status
