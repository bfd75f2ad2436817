#!/usr/bin/env bash
# Times each converter beside cp and the matching sox command on a 16 MB VOC file (and an
# 11 MB one for the mixer), in one run, and prints the ratios and peak memory: once on
# single-block files as SoX writes them, once on multi-block files as FFmpeg writes them
# (one type-1 block, then type-2 blocks of 256 bytes).
# Usage: bench/converters.sh [build dir]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$top/build}/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 16 MB and 11 MB of noisy tone at 11025 Hz, 8-bit unsigned mono, one block each.
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 A.VOC synth 1521 sine 440 vol 0.7
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 C.VOC synth 1000 sine 660 vol 0.7
ffmpeg -v quiet -f lavfi -i sine=f=440:d=1500 -ac 1 -ar 11025 -c:a pcm_u8 F.VOC
ffmpeg -v quiet -f lavfi -i sine=f=660:d=1000 -ac 1 -ar 11025 -c:a pcm_u8 G.VOC
for f in A C F G; do printf '%s.VOC %d bytes  ' "$f" "$(stat -c %s $f.VOC)"; done
echo

# mean wall-clock seconds of a command over repeated runs (hyperfine), and its peak
# resident set in KB from one more run
seconds() {
  hyperfine -N --warmup 2 --runs "${RUNS:-10}" --prepare 'rm -f B.VOC' --export-json t.json \
    "bash -c \"$1\"" >/dev/null 2>&1
  python3 -c 'import json; print(json.load(open("t.json"))["results"][0]["mean"])'
}
peak_kb() {
  rm -f B.VOC
  /usr/bin/time -f '%M' -o rss.txt bash -c "$1" >/dev/null 2>&1
  cat rss.txt
}

row() {
  local name=$1 program=$2 sox_command=$3 copy_of=$4
  if [[ ! -x "$bin/$program" ]]; then
    echo "$name: not built"
    return
  fi
  local command="$program_keys | $bin/$program $program_args"
  local tool copy dd_time soxt kb
  tool=$(seconds "$command")
  copy=$(seconds "cp $copy_of B.VOC")
  # cp copies inside the kernel; dd shows what reading and writing through a program costs.
  dd_time=$(seconds "dd if=$copy_of of=B.VOC bs=128K status=none")
  soxt=$(seconds "$sox_command")
  kb=$(peak_kb "$command")
  python3 -c "
t, c, d, s = $tool, $copy, $dd_time, $soxt
print(f'{\"$name\":9} {t*1000:7.1f} ms {$kb:6d} KB peak | cp {c*1000:5.1f} ms | dd {d*1000:5.1f} ms'
      f' | sox {s*1000:7.1f} ms | tool/cp {t/c:4.2f} | tool/dd {t/d:4.2f} | sox/tool {s/t:5.1f}')"
}

for pair in "A C single-block" "F G FFmpeg"; do
  read -r one two kind <<<"$pair"
  echo "$kind files:"
  program_keys="printf '\r\rI\r50\r'" program_args="$one.VOC B.VOC"
  row VOCGAIN vocgain "sox -D $one.VOC B.VOC vol 1.5" $one.VOC
  program_keys="printf '\r\r8000\r'" program_args="$one.VOC B.VOC"
  row VOCPACE vocpace "sox -D $one.VOC -r 7752 B.VOC" $one.VOC
  program_keys="true" program_args="$one.VOC B.VOC </dev/null"
  row VOCBACK vocback "sox -D $one.VOC B.VOC reverse" $one.VOC
  program_keys="printf '\r\r\r50\r'" program_args="$one.VOC $two.VOC B.VOC"
  row VOCBLEND vocblend "sox -D -m -v 1 $one.VOC -v 0.5 $two.VOC B.VOC" $one.VOC
done
