#!/usr/bin/env bash
# Reads the viewers' titles off their start screens with OCR: draws VOCVIEW's and
# LIVETRACE's title screens headless (build/bin/viewer_demo --png), cuts out the title
# line (cell row 19, font 1), enlarges it 1x, 2x and 4x by nearest sampling (ImageMagick
# -filter point) and asks tesseract what it reads, on the title line and on the whole
# screen at 4x. Prints each reading; exits 1 unless the 4x readings are the titles.
# A check to run and report, not a test: OCR results depend on tesseract's version.
#
# Needs tesseract (Debian tesseract-ocr, with its English data) and ImageMagick:
#   sudo apt-get install tesseract-ocr imagemagick
# Usage: bench/ocr_titles.sh [build dir]   (default: build; KEEP=DIR keeps the images there)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
for tool in tesseract convert; do
  command -v "$tool" >/dev/null || { echo "ocr_titles: $tool is missing" >&2; exit 2; }
done
cmake --build "$build" --target viewer_demo >/dev/null
work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[[ -n ${KEEP:-} ]] || trap 'rm -rf "$work"' EXIT
"$build/bin/viewer_demo" --png "$work" >/dev/null

# read IMAGE PSM: tesseract's text on one line, blanks squeezed.
read_text() {
  tesseract "$1" - --psm "$2" 2>/dev/null | tr '\n' ' ' | tr -s ' ' | sed 's/^ //; s/ $//'
}

failures=0
# Title line: the text cells of row 19 (y 266..279) with a margin of background, up to
# where the title decoration starts (x 110 for VOCVIEW, 124 for LIVETRACE).
for entry in vocview:VOCVIEW:104 livetrace:LIVETRACE:120; do
  IFS=: read -r name title right <<<"$entry"
  screen="$work/${name}_start.png"
  convert "$screen" -crop "$((right - 4))x22+4+262" +repage "$work/$name-line-1x.png"
  for scale in 1 2 4; do
    image="$work/$name-line-${scale}x.png"
    ((scale == 1)) || convert "$work/$name-line-1x.png" -filter point -resize "$((scale * 100))%" "$image"
    text=$(read_text "$image" 7)
    verdict=""
    if ((scale == 4)); then
      if [[ $text == "$title" ]]; then verdict="  ok"; else verdict="  NOT $title"; failures=$((failures + 1)); fi
    fi
    printf '%-9s title line %dx: "%s"%s\n' "$title" "$scale" "$text" "$verdict"
  done
  # The whole screen in black and white (the grid and colours confuse the page layout).
  convert "$screen" -filter point -resize 400% -colorspace gray -threshold 45% "$work/$name-screen-4x.png"
  text=$(read_text "$work/$name-screen-4x.png" 11)
  if grep -qw "$title" <<<"$text"; then verdict="  ok"; else verdict="  NOT $title"; failures=$((failures + 1)); fi
  printf '%-9s screen 4x:     "%s"%s\n' "$title" "$text" "$verdict"
done
((failures == 0))
