#include <iterator>

#include "common/kit/graphics/kit_fonts_shapes.h"

namespace kit::font_shapes {
namespace {

// The lines leaving the centre of a box-drawing character: none, single or double.
enum Line : uint8_t { kNone, kSingle, kDouble };
struct Arms {
  Line up, down, left, right;
};

// Code page 437's box-drawing characters 179..218 by their four arms.
constexpr Arms kBoxArms[] = {
    {kSingle, kSingle, kNone, kNone},      // 179 vertical
    {kSingle, kSingle, kSingle, kNone},    // 180
    {kSingle, kSingle, kDouble, kNone},    // 181
    {kDouble, kDouble, kSingle, kNone},    // 182
    {kNone, kDouble, kSingle, kNone},      // 183
    {kNone, kSingle, kDouble, kNone},      // 184
    {kDouble, kDouble, kDouble, kNone},    // 185
    {kDouble, kDouble, kNone, kNone},      // 186 double vertical
    {kNone, kDouble, kDouble, kNone},      // 187
    {kDouble, kNone, kDouble, kNone},      // 188
    {kDouble, kNone, kSingle, kNone},      // 189
    {kSingle, kNone, kDouble, kNone},      // 190
    {kNone, kSingle, kSingle, kNone},      // 191
    {kSingle, kNone, kNone, kSingle},      // 192
    {kSingle, kNone, kSingle, kSingle},    // 193
    {kNone, kSingle, kSingle, kSingle},    // 194
    {kSingle, kSingle, kNone, kSingle},    // 195
    {kNone, kNone, kSingle, kSingle},      // 196 horizontal
    {kSingle, kSingle, kSingle, kSingle},  // 197
    {kSingle, kSingle, kNone, kDouble},    // 198
    {kDouble, kDouble, kNone, kSingle},    // 199
    {kDouble, kNone, kNone, kDouble},      // 200
    {kNone, kDouble, kNone, kDouble},      // 201
    {kDouble, kNone, kDouble, kDouble},    // 202
    {kNone, kDouble, kDouble, kDouble},    // 203
    {kDouble, kDouble, kNone, kDouble},    // 204
    {kNone, kNone, kDouble, kDouble},      // 205 double horizontal
    {kDouble, kDouble, kDouble, kDouble},  // 206
    {kSingle, kNone, kDouble, kDouble},    // 207
    {kDouble, kNone, kSingle, kSingle},    // 208
    {kNone, kSingle, kDouble, kDouble},    // 209
    {kNone, kDouble, kSingle, kSingle},    // 210
    {kDouble, kNone, kNone, kSingle},      // 211
    {kSingle, kNone, kNone, kDouble},      // 212
    {kNone, kSingle, kNone, kDouble},      // 213
    {kNone, kDouble, kNone, kSingle},      // 214
    {kDouble, kDouble, kSingle, kSingle},  // 215
    {kSingle, kSingle, kDouble, kDouble},  // 216
    {kSingle, kNone, kSingle, kNone},      // 217
    {kNone, kSingle, kNone, kSingle},      // 218
};
constexpr int kFirstBox = 179;
constexpr int kCentreColumn = 3;  // the vertical line; double lines at columns 2 and 4
constexpr int kWidth = 8;

int Band(Line a, Line b) { return a == kDouble || b == kDouble ? 1 : 0; }

// How far past the centre line one line of an arm reaches (negative: it stops short).
// `offset` places the line across the arm (-1 and +1 for a double arm, 0 for a single
// one), `through` is the opposite arm, `near_arm` and `far_arm` the crossing arms on the
// sides of offset -1 and +1. A double arm's line stops at the crossing arm on its own side
// (an inner corner), meets the opposite arm at the centre, or else reaches the far line of
// the crossing (an outer corner). A single line stops at a crossing double line that runs
// on through both sides, unless it runs on itself; otherwise it reaches the far line.
int LineEnd(int offset, Line through, Line near_arm, Line far_arm) {
  const int band = Band(near_arm, far_arm);
  if (offset != 0) {
    const Line side = offset < 0 ? near_arm : far_arm;
    if (side != kNone) return side == kDouble ? -1 : 0;
    return through != kNone ? 0 : band;
  }
  if (through == kNone && near_arm != kNone && far_arm != kNone) return -band;
  return band;
}

}  // namespace

std::optional<Glyph> BoxGlyph(uint8_t code, int height, int centre_row) {
  if (code < kFirstBox || code >= kFirstBox + static_cast<int>(std::size(kBoxArms))) {
    return std::nullopt;
  }
  const Arms& arms = kBoxArms[code - kFirstBox];
  Glyph glyph{};
  const auto lit = [&](int column, int row) {
    if (row >= 0 && row < height && column >= 0 && column < kWidth) {
      glyph[row] = static_cast<uint8_t>(glyph[row] | 0x80 >> column);
    }
  };
  // An arm from the centre to the edge at `sign` (-1 up or left, +1 down or right), as one
  // line or two; `vertical` arms run along rows, the others along columns.
  const auto arm = [&](Line line, Line through, int sign, bool vertical) {
    if (line == kNone) return;
    const int centre = vertical ? centre_row : kCentreColumn;
    const int edge = sign < 0 ? 0 : (vertical ? height : kWidth) - 1;
    for (int offset = -1; offset <= 1; ++offset) {
      if ((offset == 0) != (line == kSingle)) continue;
      const int end = vertical ? LineEnd(offset, through, arms.left, arms.right)
                               : LineEnd(offset, through, arms.up, arms.down);
      for (int along = centre - sign * end; along * sign <= edge * sign; along += sign) {
        if (vertical) {
          lit(kCentreColumn + offset, along);
        } else {
          lit(along, centre_row + offset);
        }
      }
    }
  };
  arm(arms.up, arms.down, -1, true);
  arm(arms.down, arms.up, +1, true);
  arm(arms.left, arms.right, -1, false);
  arm(arms.right, arms.left, +1, false);
  return glyph;
}

std::optional<Glyph> TriangleGlyph(uint8_t code, int centre_row) {
  Glyph glyph{};
  // Seven rows (or columns) from the point to the base, widening by one pixel on each
  // side every second step.
  for (int step = 0; step < 7; ++step) {
    const int half = (step + 1) / 2;
    switch (code) {
      case 16:  // right-pointing: the point at column 6
      case 17:  // left-pointing: the point at column 0
        for (int row = centre_row - half; row <= centre_row + half; ++row) {
          if (row < 0 || row >= kRows) continue;
          const int column = code == 16 ? 6 - step : step;
          glyph[row] = static_cast<uint8_t>(glyph[row] | 0x80 >> column);
        }
        break;
      case 30:    // up-pointing
      case 31: {  // down-pointing
        const int row = code == 30 ? centre_row - 3 + step : centre_row + 3 - step;
        if (row < 0 || row >= kRows) break;
        for (int column = kCentreColumn - half; column <= kCentreColumn + half; ++column) {
          glyph[row] = static_cast<uint8_t>(glyph[row] | 0x80 >> column);
        }
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return glyph;
}

}  // namespace kit::font_shapes
