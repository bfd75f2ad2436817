#!/usr/bin/env bash
# The viewers' CPU use in a real window: starts VOCVIEW and LIVETRACE under a private
# Xvfb desktop of 1920 x 1080 (the sharp window opens at 1440 x 1080), then both again on
# one of 3840 x 2160 (2880 x 2160), drives them with xdotool, and reads each program's CPU
# time (all threads, user + system) from /proc while it sits in one state. Prints the
# share of one core per state and whether it is within its target (3 % while waiting, 8 %
# for VOCVIEW drawing NonStop, 5 % for LIVETRACE sweeping a 22050 Hz capture,
# free-running or with --trigger). VOC_SCALE, when set, picks the picture.
# Usage: bench/viewers_cpu.sh [build dir]   (default: build; SECONDS_PER_STATE=5)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$top/build}/bin" && pwd)
per_state=${SECONDS_PER_STATE:-5}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# shellcheck source=pc/sdl/x_server.sh
source "$top/pc/sdl/x_server.sh"
# desktop WxH: a private X server of that size.
desktop() {
  private_x_server "$1"
  echo "desktop $1"
}
desktop 1920x1080

# A sound file to view and a minute of 440 Hz tone for the capture device: SDL's disk
# driver records from this raw file (unsigned 8-bit mono at 22050 Hz) in real time.
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 TONE.VOC synth 6 sine 300 vol 0.7
sox -n -r 11025 -c 1 -e unsigned-integer -b 8 LONG.VOC synth 120 sine 300 vol 0.7
sox -n -r 22050 -c 1 -e unsigned-integer -b 8 -t raw capture.raw synth 60 sine 440 vol 0.8
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$work/capture.raw" SDL_DISKAUDIOFILE=/dev/null

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
failures=0
# measure PID STATE TARGET: the CPU share over the next per_state seconds
measure() {
  local pid=$1 state=$2 target=$3 before after
  sleep 0.5  # the state settles: its first frames are drawn
  before=$(ticks "$pid")
  sleep "$per_state"
  after=$(ticks "$pid")
  python3 -c "
share = ($after - $before) / $hz / $per_state * 100
ok = share <= $target
print(f'{\"$state\":44} {share:6.1f} %   target <= $target %   {\"ok\" if ok else \"OVER\"}')
raise SystemExit(0 if ok else 1)" || failures=$((failures + 1))
}
# Keys typed at the focused window (XTEST: the window takes them as real key presses).
keys() { xdotool key "${@:2}"; }
focus() { xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true; }

echo "VOCVIEW"
"$bin/vocview" >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
win=$(window_of VOCVIEW)
focus "$win"
measure "$pid" "name prompt" 3
xdotool type TONE.VOC
keys "$win" Return
xdotool type 1
keys "$win" Return
measure "$pid" "Pause page end (pointer still)" 3
# The pointer moving over the window all the while.
(for i in $(seq 60); do xdotool mousemove --window "$win" $((200 + i * 10)) 800; sleep 0.08; done) &
measure "$pid" "Pause page end (pointer moving)" 3
wait $!
keys "$win" space  # ends the page-end wait, then waits itself under the hourglass
measure "$pid" "Space wait" 3
keys "$win" x      # the Space wait's key; then the Pause end of the next page
sleep 0.5
keys "$win" Escape
measure "$pid" "PressAnyKeyBox after Esc" 3
keys "$win" x
keys "$win" Return  # an empty name ends VOCVIEW
wait "$pid" || true

# nonstop: VOCVIEW drawing LONG.VOC at Resolution 1 in NonStop mode, a page a frame.
nonstop() {
  echo "VOCVIEW"
  "$bin/vocview" -r 1 LONG.VOC >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  win=$(window_of VOCVIEW)
  focus "$win"
  keys "$win" n
  measure "$pid" "NonStop pages" 8
  keys "$win" Escape
  keys "$win" x
  keys "$win" Return
  wait "$pid" || true
}
nonstop

# livetrace SWEEP_STATE [OPTION...]: LIVETRACE through its title, a sweep and its end.
livetrace() {
  echo "LIVETRACE${2:+ ${*:2}}"
  "$bin/livetrace" "${@:2}" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  win=$(window_of LIVETRACE)
  focus "$win"
  measure "$pid" "title box" 3
  keys "$win" space
  measure "$pid" "$1" 5
  keys "$win" Escape
  measure "$pid" "PressAnyKeyBox after Esc" 3
  keys "$win" space
  wait "$pid" || true
}
livetrace "sweeping a 22050 Hz capture"
livetrace "sweeping a 22050 Hz capture, triggered" --trigger

kill "$x_server"
desktop 3840x2160
nonstop
livetrace "sweeping a 22050 Hz capture at 3840 x 2160"

((failures == 0)) || { echo "$failures state(s) over target"; exit 1; }
