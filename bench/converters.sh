#!/usr/bin/env bash
# Times each converter beside cp and the matching sox command on a 16 MB VOC file (and an
# 11 MB one for the mixer), in one run, and prints the ratios and peak memory.
# Usage: bench/converters.sh [build dir]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="${1:-$top/build}/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 16 MB and 11 MB of noisy tone at 11025 Hz, 8-bit unsigned mono, one block each.
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 A.VOC synth 1521 sine 440 vol 0.7
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 C.VOC synth 1000 sine 660 vol 0.7
printf 'A.VOC %d bytes, C.VOC %d bytes\n' "$(stat -c %s A.VOC)" "$(stat -c %s C.VOC)"

# best of N wall-clock seconds and the peak resident set (KB) of one command
measure() {
  local best="" rss=0 i t
  for i in 1 2 3; do
    rm -f B.VOC
    /usr/bin/time -f '%e %M' -o time.txt bash -c "$1" >/dev/null 2>&1
    read -r t kb <time.txt
    [[ -z "$best" ]] || (($(echo "$t < $best" | bc))) && best=$t
    ((kb > rss)) && rss=$kb
  done
  echo "$best $rss"
}

row() {
  local name=$1 program=$2 sox_command=$3 copy_of=$4
  if [[ ! -x "$bin/$program" ]]; then
    echo "$name: not built"
    return
  fi
  read -r tool tool_kb < <(measure "$program_keys | $bin/$program $program_args")
  read -r copy copy_kb < <(measure "cp $copy_of B.VOC")
  read -r soxt sox_kb < <(measure "$sox_command")
  printf '%-9s %7.3f s %6d KB | cp %7.3f s | sox %7.3f s | tool/cp %5.2f | sox/tool %6.1f\n' \
    "$name" "$tool" "$tool_kb" "$copy" "$soxt" \
    "$(echo "$tool / $copy" | bc -l)" "$(echo "$soxt / $tool" | bc -l)"
}

program_keys="printf '\r\rI\r50\r'" program_args="A.VOC B.VOC"
row VOCGAIN vocgain "sox -D A.VOC B.VOC vol 1.5" A.VOC
program_keys="printf '\r\r8000\r'" program_args="A.VOC B.VOC"
row VOCPACE vocpace "sox -D A.VOC -r 7752 B.VOC" A.VOC
program_keys="true" program_args="A.VOC B.VOC </dev/null"
row VOCBACK vocback "sox -D A.VOC B.VOC reverse" A.VOC
program_keys="printf '\r\r\r50\r'" program_args="A.VOC C.VOC B.VOC"
row VOCBLEND vocblend "sox -D -m -v 1 A.VOC -v 0.5 C.VOC B.VOC" A.VOC
