#!/usr/bin/env bash
# Makes the bundled sample sounds: speech from espeak-ng and a tone sweep from sox,
# each turned into an 8-bit unsigned mono VOC file with a single sound block.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

espeak-ng -w "$tmp/speech.wav" -s 150 \
  "This is the VOC sound suite. Pace, gain, back and blend: four tools for eight bit sound."
sox "$tmp/speech.wav" -r 11025 -c 1 -e unsigned-integer -b 8 SPEECH.VOC

sox -n -r 22050 -c 1 -e unsigned-integer -b 8 SWEEP.VOC synth 3 sine 200:4000 vol 0.8 fade 0.05 3 0.05
