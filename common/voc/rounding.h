#pragma once

#include <cmath>  // std::fabs and std::copysign: bit operations, no call into libm

namespace voc {

// `x` rounded to an integer, an exact half to the even one: what std::nearbyint gives in
// the default rounding mode, for every double, without the call into libm. Below 2^52 the
// spacing of doubles at 2^52 + |x| is 1, so adding and taking away 2^52 rounds the
// magnitude; larger magnitudes, infinities and NaN are already their own result.
inline double RoundHalfEven(double x) {
  constexpr double kShift = 4503599627370496.0;  // 2^52
  const double magnitude = std::fabs(x);
  if (!(magnitude < kShift)) return x;
  return std::copysign((magnitude + kShift) - kShift, x);
}

}  // namespace voc
