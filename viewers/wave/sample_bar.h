#pragma once

// A SampleBar: the vertical line for sample value v mirrored about the ZeroLine, from
// row v to row 256 - v, both ends cut at row 250, the last row of VOCVIEW's GraphArea.

#include "viewers/common/viewer_screen.h"

namespace wave {

struct BarRows {
  int top;
  int bottom;
  bool operator==(const BarRows&) const = default;
};

inline constexpr int kBarLimit = 250;

inline BarRows SampleBarRows(int v) {
  BarRows rows{v, 256 - v};
  if (rows.top > kBarLimit) rows.top = kBarLimit;
  if (rows.bottom > kBarLimit) rows.bottom = kBarLimit;
  return rows;
}

// The bar at column x in DrawColour 4 with the pointer hidden, and the centre point
// (x, 128) in attribute 15.
void DrawSampleBar(viewer::ViewerScreen& screen, int x, int v);

}  // namespace wave
