#!/usr/bin/env bash
# Both viewers in a real X window (Xvfb on a display of its own): VOCVIEW takes a name
# and a Resolution typed into its window and draws FFmpeg's VOC file; LIVETRACE traces a
# sine from SDL's disk capture. The window is read back: the grid rows of the graph where
# they belong, and the texts by OCR. Every wait is a bounded loop on what the window shows.
set -euo pipefail
: "${SUITE_BUILD:?the build tree}"
bin="$SUITE_BUILD/bin"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb xdotool import convert tesseract ffmpeg sox; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (packages/test.txt)"
done

# shellcheck source=pc/sdl/x_server.sh
source "$SUITE_SOURCE/pc/sdl/x_server.sh"
work_folder
cd "$work"
private_x_server 1600x1200 || fail "no X server"
export SDL_AUDIODRIVER=dummy
# Whole multiples on both axes: every glyph pixel is a block of the same size for the OCR.
export VOC_SCALE=integer
xdotool mousemove 0 0  # the pointer stays off the windows and their grid

# picture WINDOW FILE: the 640 x 350 picture as the window shows it, without the black
# around it; waited for while the window is still black (its first frame).
picture() {
  local i w h
  for ((i = 0; i < 100; i++)); do
    import -window "$1" "$work/window.png"
    convert "$work/window.png" -bordercolor black -border 1 -trim +repage "$2" 2>/dev/null
    read -r w h < <(identify -format '%w %h\n' "$2")
    ((w >= 320 && h >= 175)) && return 0
    sleep 0.1
  done
  fail "the window stayed black"
}

# read_text PICTURE COLOUR FIRST_ROW ROWS: the text of cell rows FIRST_ROW.. in glyphs of
# COLOUR, by OCR, on the picture enlarged (nearest) and made black on white.
read_text() {
  local w h
  read -r w h < <(identify -format '%w %h\n' "$1")
  convert "$1" -crop "${w}x$(($4 * 14 * h / 350))+0+$(($3 * 14 * h / 350))" +repage \
    -fill black -opaque "$2" -fill white +opaque black -filter point -resize 400% "$work/ocr.png"
  tesseract "$work/ocr.png" - --psm 6 2>/dev/null | tr -s ' \n' '  '
}

# wait_for_text WINDOW COLOUR FIRST_ROW ROWS TEXT: until the window reads TEXT there.
wait_for_text() {
  local i text=""
  for ((i = 0; i < 60; i++)); do
    picture "$1" "$work/now.png"
    text=$(read_text "$work/now.png" "$2" "$3" "$4")
    [[ $text == *"$5"* ]] && return 0
    sleep 0.2
  done
  fail "the window never read '$5' (last: '$text')"
}

# grid_rows PICTURE X: the picture rows of column X (in the 640-wide picture) where a line
# of the grid crosses, as "colour:first-last" runs of white or grey, top to bottom, in
# the GraphArea's rows 5..250 (below the top band).
grid_rows() {
  local w h x
  read -r w h < <(identify -format '%w %h\n' "$1")
  x=$(($2 * w / 640))
  convert "$1" -crop "1x$((250 * h / 350))+$x+$((5 * h / 350 + 1))" +repage -depth 8 txt:- |
    awk -F'[ ,:()]+' -v base=$((5 * h / 350 + 1)) '
      /^#/ { next }
      { r = $3; g = $4; b = $5; y = $2 + base
        c = (r > 230 && g > 230 && b > 230) ? "w" : (r > 140 && r < 200 && g > 140 && b > 140) ? "g" : ""
        if (c != "" && c == last && y == end + 1) { end = y; next }
        if (last != "") printf "%s:%d-%d ", last, start, end
        last = c; start = y; end = y }
      END { if (last != "") printf "%s:%d-%d", last, start, end }'
}

# grid_problem PICTURE: nothing when the picture shows the grid of an empty GraphArea
# (grey lines at rows 32, 64, 96, 160, 192, 224 and the white ZeroLine at 128, each where
# the picture's height puts it, one pixel of slack either side of the source row's span,
# and no other line), else what differs.
grid_problem() {
  local h runs want got line colour span first last row i=0
  read -r _ h < <(identify -format '%w %h\n' "$1")
  runs=$(grid_rows "$1" 600)
  want=(g:32 g:64 g:96 w:128 g:160 g:192 g:224)
  read -ra got <<<"$runs"
  ((${#got[@]} == ${#want[@]})) || { echo "the grid's rows are '$runs'"; return; }
  for line in "${want[@]}"; do
    colour=${line%%:*} row=${line#*:} span=${got[i]}
    first=${span#*:} first=${first%-*} last=${span##*-}
    [[ ${span%%:*} == "$colour" ]] || { echo "row $row is ${span%%:*}, not $colour ($runs)"; return; }
    ((first >= row * h / 350 - 1 && last <= (row + 1) * h / 350 + 1)) ||
      { echo "row $row lies at $first-$last of $h ($runs)"; return; }
    i=$((i + 1))
  done
}

# wait_for_grid WINDOW WHAT: until the window shows the empty grid.
wait_for_grid() {
  local i problem=""
  for ((i = 0; i < 60; i++)); do
    picture "$1" "$work/grid.png"
    problem=$(grid_problem "$work/grid.png")
    [[ -z $problem ]] && return 0
    sleep 0.2
  done
  fail "$2: $problem"
}

# VOCVIEW: FFmpeg's VOC file, typed at the prompts.
ffmpeg -loglevel error -f lavfi -i sine=d=3 -ac 1 -c:a pcm_u8 -f voc y.voc
# The chain is drawn as the single-block file it stands for: the 32-byte prefix, the
# samples and the terminator.
size=$((32 + $(sox y.voc -t u8 - | wc -c) + 1))
"$bin/vocview" 2>vocview.err &
vocview=$!
pids+=("$vocview")
window=$(window_of VOCVIEW "$vocview")
[[ -n $window ]] || fail "no VOCVIEW window (it ended, or a minute passed): $(cat vocview.err)"
wait_for_grid "$window" "VOCVIEW's title screen"
xdotool type --window "$window" --delay 10 y.voc
xdotool key --window "$window" Return
xdotool type --window "$window" --delay 10 50
xdotool key --window "$window" Return
# The first page at Resolution 50, in Pause mode: the name, the size and 32000 graphed.
wait_for_text "$window" white 20 4 "32000"
text=$(read_text "$work/now.png" white 20 4)
[[ $text == *"$size"* ]] || fail "VOCVIEW's statistics read '$text', without the size $size"
[[ $text == *"Y"*"VOC"* ]] || fail "VOCVIEW's statistics read '$text', without the name"
[[ $text == *"50 to 1"* ]] || fail "VOCVIEW's statistics read '$text', without the Resolution"
# A signal ends it by that signal.
kill -TERM "$vocview"
status=0
wait "$vocview" || status=$?
((status == 128 + 15)) || fail "vocview ended by SIGTERM with status $status"
[[ ! -s vocview.err ]] || fail "vocview wrote: $(cat vocview.err)"

# LIVETRACE: a sine through SDL's disk capture.
sox -n -r 22050 -c 1 -e unsigned-integer -b 8 -t raw sine.raw synth 30 sine 440 vol 0.8
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=sine.raw SDL_DISKAUDIOFILE=/dev/null \
  "$bin/livetrace" 2>livetrace.err &
livetrace=$!
pids+=("$livetrace")
window=$(window_of LIVETRACE "$livetrace")
[[ -n $window ]] || fail "no LIVETRACE window (it ended, or a minute passed): $(cat livetrace.err)"
# The title waits in the box; its grid is still empty.
wait_for_text "$window" white 21 1 "Press Any Key to Continue"
wait_for_grid "$window" "LIVETRACE's title screen"
xdotool key --window "$window" x
# The trace: red bars in the graph, up to the sine's peaks.
for ((i = 0; i < 60; i++)); do
  picture "$window" trace.png
  red=$(convert trace.png -fill black +opaque '#AA0000' -fill white -opaque '#AA0000' \
    -format '%[fx:int(mean*w*h)]' info:)
  ((red > 1000)) && break
  sleep 0.2
done
((red > 1000)) || fail "LIVETRACE drew no trace ($red red pixels)"
xdotool key --window "$window" Escape
wait_for_text "$window" white 21 1 "Press Any Key to Continue"
# The key's release may find the window gone already.
xdotool key --window "$window" y 2>/dev/null || true
status=0
wait "$livetrace" || status=$?
((status == 0)) || fail "livetrace ended with status $status: $(cat livetrace.err)"
echo "viewers in a window: ok"
