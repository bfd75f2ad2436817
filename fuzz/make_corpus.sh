#!/usr/bin/env bash
# fuzz/make_corpus.sh: writes the seed inputs in fuzz/corpus/ again: VOC files as FFmpeg
# and SoX write them (one FFmpeg file cut short), a single-block file, key sequences and
# converter runs built from them. Needs ffmpeg and sox.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
corpus="$here/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$corpus"
mkdir -p "$corpus"/{source_view,key_decoder,converter_run,block_chain}

# Sound files. FFmpeg writes a sound block and then one continuation block per packet.
ffmpeg -v quiet -y -f lavfi -i sine=f=440:d=0.4 -ac 1 -ar 8000 -c:a pcm_u8 "$work/ffmpeg.voc"
head -c 3000 "$work/ffmpeg.voc" >"$work/ffmpeg_cut.voc"
head -c 1200 "$work/ffmpeg.voc" >"$work/ffmpeg_short.voc"
sox -n -b 16 -r 8000 "$work/sox16.voc" synth 0.02 sine 440
sox -n -b 8 -r 8000 "$work/sox8.voc" synth 0.05 sine 440
# One sound block of 20 samples by hand: header, type 1, BlockLength 22, rate, samples, 0.
{
  printf 'Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11'
  printf '\x01\x16\x00\x00\xa5\x00'
  printf '\x80\x90\xa0\xb0\xc0\xb0\xa0\x90\x80\x70\x60\x50\x40\x50\x60\x70\x80\x90\xa0\xb0'
  printf '\x00'
} >"$work/single.voc"
# A chain of every kind the view merges: sound, continuation, silence, marker, text.
{
  printf 'Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11'
  printf '\x01\x06\x00\x00\xa5\x00\x10\x20\x30\x40'
  printf '\x02\x03\x00\x00\x50\x60\x70'
  printf '\x03\x03\x00\x00\x04\x00\xa5'
  printf '\x04\x02\x00\x00\x01\x00'
  printf '\x05\x03\x00\x00hi\x00'
  printf '\x02\x02\x00\x00\x80\x90'
  printf '\x00'
} >"$work/chain.voc"
for f in ffmpeg ffmpeg_cut sox16 sox8 single chain; do
  cp "$work/$f.voc" "$corpus/source_view/$f.voc"
done
printf 'Creat' >"$corpus/source_view/creat_only"
printf 'Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11\x08\x04\x00\x00' >"$corpus/source_view/extended"

# Key sequences: xterm, VT, Linux console, cut short, CR LF, plain bytes.
keys=('\x1b[A' '\x1bOP' '\x1b[15~' '\x1b[[A' '\x1b[1;2P' '\x1bO2Q' '\r\nab\x7f\x08'
  'x\x1b[' '\x1b\x1b[B' '\x1b[200~' '\x1b[3;5~q')
for i in "${!keys[@]}"; do
  printf "${keys[i]}" >"$corpus/key_decoder/keys_$i"
done

# Converter runs: the choice byte, the key count, the keys, then the source(s).
run() { # run NAME CHOICE KEYS SOURCE...
  local name=$1 choice=$2 keys=$3
  shift 3
  local key_bytes
  key_bytes=$(printf "$keys" | wc -c)
  {
    printf "\\x$(printf %02x "$choice")\\x$(printf %02x "$key_bytes")"
    printf "$keys"
    if (($# == 2)); then
      local first
      first=$(stat -c %s "$1")
      printf "\\x$(printf %02x $((first & 255)))\\x$(printf %02x $((first >> 8)))"
    fi
    cat "$@"
  } >"$corpus/converter_run/$name"
}
run gain_single 0 '\r\rI\r50\r' "$work/single.voc"
run gain_chain_typed 4 'in.voc\rout.voc\rD\r10\r' "$work/chain.voc"
run gain_same_name 4 'in.voc\rIN.VOC\r\rI\r50\r' "$work/single.voc"
run pace_ffmpeg_cut 1 '\r\r8000\r' "$work/ffmpeg_short.voc"
run pace_sox16 1 '\r\r11025\r' "$work/sox16.voc"
run pace_filtered 17 '\r\r8000\r' "$work/single.voc"
run back_single 2 '' "$work/single.voc"
run back_escape 10 '\xfe\x02\x1bN' "$work/sox8.voc"
run blend_two 3 '\r\r\r50\r' "$work/single.voc" "$work/chain.voc"
run blend_sox 11 '\r\r\r\xff\x48\r25\r' "$work/sox8.voc" "$work/single.voc"

# Block chains described block by block: the choice byte, the setting, the TimeConstant,
# the Esc step, then blocks of type, 24-bit length, 16-bit repeat count and fill.
block() { # block TYPE LENGTH REPEAT FILL: one block record as hex pairs
  printf '%02x %02x %02x %02x %02x %02x %02x ' "$1" $(($2 & 255)) $((($2 >> 8) & 255)) \
    $((($2 >> 16) & 255)) $(($3 & 255)) $((($3 >> 8) & 255)) "$4"
}
chain() { # chain NAME CHOICE SETTING ESC BLOCKS: a block_chain seed
  local name=$1 choice=$2 setting=$3 esc=$4 hex
  shift 4
  hex=$(printf '%02x %02x a5 %02x %s' "$choice" "$setting" "$esc" "$*")
  printf "$(printf '\\x%s' $hex)" >"$corpus/block_chain/$name"
}
chain gain_ffmpeg_like 64 50 0 "$(block 1 1002 0 144)" "$(block 2 256 49 112)"
chain gain_silence_past_24_bits 0 30 0 "$(block 1 1002 0 144)" "$(block 3 65535 299 0)"
chain back_silence_past_32_bits 2 0 0 "$(block 1 102 0 144)" "$(block 3 65535 65535 0)"
chain back_just_fits 2 0 0 "$(block 1 1002 0 160)" "$(block 3 65535 250 0)"
chain pace_chain 1 54 0 "$(block 1 20002 0 144)" "$(block 2 1000 20 96)" "$(block 5 10 0 65)" \
  "$(block 4 2 0 0)"
chain blend_two_chains 3 50 0 "$(block 1 5002 0 144)" "$(block 2 1000 3 112)" \
  "$(block 255 0 0 0)" "$(block 1 3002 0 48)" "$(block 3 1000 2 0)"
chain gain_escape_keep 48 20 1 "$(block 1 30002 0 144)" "$(block 2 9000 2 100)"
# FFmpeg's shape over many read windows, its heads crossing their ends, one shorter block
# between, read backwards.
chain back_ffmpeg_like_broken 2 0 0 "$(block 1 259 0 144)" "$(block 2 256 1200 112)" \
  "$(block 2 255 0 100)" "$(block 2 256 1200 120)"
ls -l "$corpus"/* >&2
