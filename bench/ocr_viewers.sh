#!/usr/bin/env bash
# Reads every text of both viewers off their screens with OCR and prints what it read:
# the titles, version lines, prompts and what is typed at them, the headings, labels and
# values of VOCVIEW's statistics (file sizes holding every digit), the box, the credit
# line and the grid labels. The screens are drawn headless (build/bin/viewer_demo), each
# text is cut out with a margin of background and read twice by tesseract:
#   1x      the crop at the screen's own size, enlarged 2x by nearest sampling (ImageMagick
#           -filter point), as the eye sees the pixels;
#   window  the whole screen as the window shows it on a 1920 x 1080 desktop with a
#           frame (1406 x 1055: whole multiples 3 x 4 by nearest sampling, then averaged down
#           over each window pixel's box, as the window does),
#           the same place cut out as it is.
# Blanks are left out of the comparison. Prints one line per text and scale, "ok" or
# "NOT"; exits 1 when any reading differs. A check to run and report, not a test: OCR
# results depend on tesseract's version.
#
# Needs tesseract (Debian tesseract-ocr, with its English data) and ImageMagick.
# Usage: bench/ocr_viewers.sh [build dir]   (default: build; KEEP=DIR keeps the images)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
for tool in tesseract convert; do
  command -v "$tool" >/dev/null || { echo "ocr_viewers: $tool is missing" >&2; exit 2; }
done
cmake --build "$build" --target viewer_demo >/dev/null
work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[[ -n ${KEEP:-} ]] || trap 'rm -rf "$work"' EXIT
sizes=(34571 378880 384111 66183 377088 1234567890 c9876543 u20250)
"$build/bin/viewer_demo" --png "$work" >/dev/null
"$build/bin/viewer_demo" --files "$work" "${sizes[@]}" >/dev/null

# The window's picture on 1920 x 1080 with openbox's frame: 1406 x 1055.
window_w=1406
window_h=1055
for png in "$work"/*.png; do
  [[ $png == *-window.png || $png == *-crop* ]] && continue
  convert "$png" -filter point -resize 300%x400% -filter box -resize "${window_w}x${window_h}!" \
    "${png%.png}-window.png"
done

# read_text IMAGE: tesseract's text on one line.
read_text() {
  tesseract "$1" - --psm 7 2>/dev/null | tr '\n' ' ' | tr -s ' ' | sed 's/^ //; s/ $//'
}

failures=0
count=0
# check SCREEN X Y W H TEXT: the text in the box (X, Y, W x H) of SCREEN's pixels, cut
# out with a margin of 4 pixels in the colour just outside the box's top left corner. The 8
# x 8 shapes (a box 8 high) are enlarged once more: 3x, and 2x in the window.
check() {
  local screen=$1 x=$2 y=$3 w=$4 h=$5 want=$6 scale text verdict crop image small=2
  ((h > 8)) || small=3
  for scale in 1x window; do
    crop="$work/${screen}-crop$count-$scale.png"
    if [[ $scale == 1x ]]; then
      image="$work/$screen.png"
      local cx=$x cy=$y cw=$w ch=$h margin=4 enlarge=$((100 * small))%
    else
      # The same box in the window's pixels.
      image="$work/$screen-window.png"
      local cx=$((x * window_w / 640)) cy=$((y * window_h / 350))
      local cw=$(((x + w) * window_w / 640 - cx)) ch=$(((y + h) * window_h / 350 - cy))
      local margin=9 enlarge=$((100 * (small - 1)))%
    fi
    convert "$image" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$crop"
    local background
    background=$(convert "$image" -format "%[pixel:p{$((cx > 0 ? cx - 1 : 0)),$((cy > 0 ? cy - 1 : 0))}]" info:)
    convert "$crop" -bordercolor "$background" -border "$margin" -filter point -resize "$enlarge" "$crop"
    text=$(read_text "$crop")
    if [[ ${text// /} == "${want// /}" ]]; then
      verdict="ok"
    else
      verdict="NOT \"$want\""
      failures=$((failures + 1))
    fi
    printf '%-22s %-6s "%s"  %s\n' "$screen" "$scale" "$text" "$verdict"
    count=$((count + 1))
  done
}
# cells SCREEN COLUMN ROW COUNT TEXT: COUNT text cells (8 x 14) from (COLUMN, ROW).
cells() { check "$1" $(($2 * 8)) $(($3 * 14)) $(($4 * 8)) 14 "$5"; }

for name in vocview livetrace; do
  title=${name^^}
  screen=${name}_start
  cells "$screen" 2 19 ${#title} "$title"
  case $name in
    vocview) version="VOCVIEW 1.0  sound files as waveforms  1993" ;;
    livetrace) version="LIVETRACE 1.0  live sound input  1993" ;;
  esac
  cells "$screen" 2 21 ${#version} "$version"
  cells "$screen" 48 21 27 "Press Any Key to Continue"
done
# The grid labels (8 x 8, LabelText at x 4 above the zero line, 1 below it, y = row + 2).
for row in 32 64 96 160 192 224; do
  x=$((row < 128 ? 4 : 1))
  check vocview_start "$x" $((row + 2)) $((${#row} * 8)) 8 "$row"
done
cells vocview_prompts 2 22 17 "Enter File Name:"
cells vocview_prompts 20 22 8 "TONE.VOC"
cells vocview_prompts 2 23 24 "Enter Resolution (1-50):"
cells vocview_prompts 27 23 2 "37"
for size in "${sizes[@]}"; do
  screen=vocview_$size
  case $size in
    c*) heading="Graphing Covox Sound File:" ;;
    u*) heading="Graphing Unknown Sound File:" ;;
    *) heading="Graphing Sound Blaster File:" ;;
  esac
  bytes=${size#[cu]}
  cells "$screen" 1 20 28 "$heading"
  cells "$screen" 31 20 8 "TONE.VOC"
  cells "$screen" 16 21 13 "Size of File:"
  cells "$screen" 31 21 ${#bytes} "$bytes"
  cells "$screen" 15 22 14 "Bytes Graphed:"
  cells "$screen" 31 22 ${#bytes} "$bytes"
  cells "$screen" 18 23 11 "Resolution:"
  cells "$screen" 31 23 7 "37 to 1"
  # The credit line: 8 x 8 from pixel (451, 338).
  check "$screen" 451 338 160 8 "VOC Sound Suite 1993"
done
cells vocview_34571 48 21 27 "Press Any Key to Continue"
echo "$((count - failures)) of $count readings as the texts"
((failures == 0))
