#!/usr/bin/env bash
# Makes the pictures in docs/: the kit's font sheets (kit_font_1.png .. kit_font_3.png,
# drawn headless by kit_font_sheet) and the viewers' screenshots in a real window on a
# private 1024 x 768 Xvfb desktop: both start screens (viewer_demo), VOCVIEW drawing
# samples/SPEECH.VOC at Resolution 10, LIVETRACE sweeping spoken words (espeak-ng through
# SDL's disk capture driver).
# Needs Xvfb, xdotool, x11-apps (xwd), ImageMagick, sox and espeak-ng (packages/test.txt).
# Usage: docs/make_screenshots.sh [build dir]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cmake --build "$build" --target kit_font_sheet viewer_demo vocview livetrace >/dev/null
"$build/bin/kit_font_sheet" "$top/docs"

# shellcheck source=pc/sdl/x_server.sh
source "$top/pc/sdl/x_server.sh"
work_folder
private_x_server 1024x768

espeak-ng -w "$work/say.wav" "Letters that read. Vocview and livetrace, one two three four five."
sox "$work/say.wav" -r 22050 -c 1 -e unsigned-integer -b 8 -t raw "$work/capture.raw" \
  compand 0.02,0.2 6:-70,-60,-20 -5 gain -n -1 repeat 20
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$work/capture.raw" SDL_DISKAUDIOFILE=/dev/null

shot() { xwd -root -silent | convert xwd:- "$top/docs/$1"; }
# start TITLE PROGRAM ARGS...: the program in the background, its window (TITLE) shown.
start() {
  "$build/bin/$2" "${@:3}" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  [[ -n $(window_of "$1" "$pid") ]]
  sleep 1
}

for name in vocview livetrace; do
  start viewer_demo viewer_demo "$name"
  shot "${name}_start.png"
  xdotool key space
  wait "$pid" || true
done

cd "$top"
start VOCVIEW vocview
xdotool type SAMPLES/SPEECH.VOC
xdotool key Return
sleep 0.3
xdotool type 10
xdotool key Return
sleep 2
xdotool mousemove 512 512
sleep 0.5
shot vocview.png
kill "$pid"

# LIVETRACE: of the pictures over a few sweeps, the one with the longest trace (the
# most red), since a sweep starts afresh at the left edge.
start LIVETRACE livetrace
xdotool key space
best=0
for _ in $(seq 30); do
  sleep 0.5
  xwd -root -silent | convert xwd:- "$work/trace.png"
  red=$(convert "$work/trace.png" -fill black +opaque "#AA0000" -fill white -opaque "#AA0000" \
    -format '%[fx:int(mean*1000000)]' info:)
  if ((red > best)); then
    best=$red
    cp "$work/trace.png" "$top/docs/livetrace.png"
  fi
done
kill "$pid"
