#pragma once

namespace gain {

// The bytes a factor scales without clipping: lowest..highest, those whose exact
// unclipped value lies in 0..255 (ClipRangeOf in volume.h). A factor is never negative,
// so the bytes below and above clip.
struct ClipRange {
  int lowest;
  int highest;
};

}  // namespace gain
