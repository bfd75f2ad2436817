#!/usr/bin/env bash
# The viewers' window on a private X server (Xvfb, 1920 x 1080, no window manager), read
# back pixel by pixel: the integer picture has every screen row exactly 3 window rows and
# every column 2; the sharp picture fills the desktop's height and blurs an edge over one
# window row at most; Ctrl+F11 gives each its own size; a window whose X connection
# another client kills ends VOCVIEW with one line and exit 1; an X server that is not
# there is named in the monitor message.
set -euo pipefail
bin="$SUITE_BUILD/bin"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# shellcheck source=pc/sdl/x_server.sh
source "$SUITE_SOURCE/pc/sdl/x_server.sh"
private_x_server 1920x1080 || fail "no X server"

# start MODE: VOCVIEW at its name prompt with VOC_SCALE=MODE; sets pid and win.
start() {
  VOC_SCALE=$1 "$bin/vocview" >out.txt 2>err.txt &
  pid=$!
  pids+=("$pid")
  win=$(window_of VOCVIEW)
  [[ -n $win ]] || fail "no VOCVIEW window (VOC_SCALE=$1; its stderr: $(cat err.txt))"
  sleep 1  # the title and the prompt are drawn
}
size_of() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
# column PNG X: one "R,G,B" line per pixel down column X.
column() {
  convert "$1" -crop "1x10000+$2+0" +repage -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
row() {
  convert "$1" -crop "10000x1+0+$2" +repage -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# runs: the start and length of each run of equal lines.
runs() { awk 'NR == 1 || $0 != last {if (NR > 1) print start, NR - start; start = NR; last = $0} END {print start, NR - start + 1}'; }

# Integer: 2 x 3 on this desktop, so every run of colour down a column starts on a
# multiple of 3 and lasts a multiple of 3, and across a row the same with 2.
start integer
[[ $(size_of "$win") == 1280x1050 ]] || fail "integer window is $(size_of "$win"), not 1280x1050"
import -window "$win" integer.png
for x in 3 301 700 1201; do
  bad=$(column integer.png "$x" | runs | awk '($1 - 1) % 3 || $2 % 3' | head -3)
  [[ -z $bad ]] || fail "integer column $x has rows not 3 high (start length): $bad"
done
[[ $(column integer.png 700 | runs | wc -l) -gt 20 ]] || fail "integer picture shows no grid"
for y in 30 700 900; do
  bad=$(row integer.png "$y" | runs | awk '($1 - 1) % 2 || $2 % 2' | head -3)
  [[ -z $bad ]] || fail "integer row $y has columns not 2 wide: $bad"
done
kill "$pid"
wait "$pid" 2>/dev/null || true

# Sharp: 1440 x 1080 through 1440 x 1400. A mixed colour (a channel outside the EGA
# levels 0, 85, 170, 255) is an edge row; two of them never touch.
start sharp
[[ $(size_of "$win") == 1440x1080 ]] || fail "sharp window is $(size_of "$win"), not 1440x1080"
import -window "$win" sharp.png
# Window column x lies inside one screen column when x mod 9 is 0, 1, 3, 5, 7 or 8 (9
# window columns take 4 screen columns): only rows blend there.
for x in 3 300 702 1206; do
  mixed=$(column sharp.png "$x" | awk -F, '
    {m = 0; for (i = 1; i <= 3; ++i) if ($i != 0 && $i != 85 && $i != 170 && $i != 255) m = 1}
    m && last {print NR; exit}
    {last = m; count += m}
    END {print "mixed", count + 0}')
  [[ $mixed == mixed* ]] || fail "sharp column $x blurs over two rows at row $mixed"
  [[ ${mixed#mixed } -gt 5 ]] || fail "sharp column $x shows no blended edges"
done
# Ctrl+F11 gives each mode its own window size, and back.
for want in 1280x1050 1440x1080; do
  xdotool key --window "$win" ctrl+F11
  for ((i = 0; i < 50; i++)); do
    [[ $(size_of "$win") == "$want" ]] && break
    sleep 0.1
  done
  [[ $(size_of "$win") == "$want" ]] || fail "after Ctrl+F11 the window is $(size_of "$win"), not $want"
done
kill "$pid"
wait "$pid" 2>/dev/null || true

# Another client kills the window's connection.
start sharp
xdotool windowkill "$win"
status=0
wait "$pid" || status=$?
[[ $status == 1 ]] || fail "vocview ended with $status after its window was killed, not 1"
[[ $(wc -l <err.txt) == 1 ]] || fail "stderr is not one line: $(cat err.txt)"
grep -q '^vocview: lost the connection to the X server' err.txt || fail "stderr: $(cat err.txt)"

# No X server where DISPLAY points: the monitor message names the X11 failure.
status=0
DISPLAY=:987 env -u WAYLAND_DISPLAY "$bin/vocview" >out.txt 2>err.txt </dev/null || status=$?
grep -q 'EGA/VGA Type Monitor (no window: x11: cannot open the X display ":987")' out.txt err.txt ||
  fail "no display: $(cat out.txt err.txt)"
echo "ok"
