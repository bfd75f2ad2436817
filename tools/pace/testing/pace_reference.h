#pragma once

// An account of VOCPACE's output written apart from the program, for its tests. Every
// single-precision result is formed in double precision and rounded once to single: for
// a sum or quotient of singles that gives exactly the correctly rounded single result.

#include <cmath>
#include <cstdint>
#include <vector>

namespace pace::testing {

using Bytes = std::vector<uint8_t>;

inline float Single(double value) { return static_cast<float>(value); }

inline float ReferenceRate(int time_constant) { return Single(1e6 / (256 - time_constant)); }

// The code four below the common one, from the typed whole rate.
inline int ReferenceCode(int typed_rate) { return 256 - 1000000 / typed_rate - 4; }

inline float ReferenceStep(int source_code, int typed_rate) {
  return Single(double{ReferenceRate(source_code)} /
                double{ReferenceRate(ReferenceCode(typed_rate))});
}

// The 1-based positions picked from a chunk of `length` bytes.
inline std::vector<int> ReferencePositions(int length, float step) {
  std::vector<int> positions;
  for (float p = 1.0f; double{p} <= length; p = Single(double{p} + double{step})) {
    positions.push_back(static_cast<int>(std::floor(double{p})));
  }
  return positions;
}

// The BlockLength and TimeConstant a kept target ends with.
inline void ReferencePatch(Bytes& target, int new_code) {
  const uint32_t n = static_cast<uint32_t>(target.size() - 31);
  target[27] = n & 0xFF;
  target[28] = (n >> 8) & 0xFF;
  target[29] = (n >> 16) & 0xFF;
  target[30] = static_cast<uint8_t>(new_code);
}

// The whole target: the source's prefix (short sources padded with 128) with its
// BlockLength and TimeConstant rewritten, each chunk of 6744 source bytes picked anew,
// the last chunk without the source's final byte, then that byte.
inline Bytes ReferenceTarget(const Bytes& source, int new_code, float step) {
  Bytes target(source.begin(), source.begin() + std::min<size_t>(source.size(), 32));
  target.resize(32, 128);
  for (size_t start = 32; start < source.size(); start += 6744) {
    const size_t end = std::min(source.size(), start + 6744);
    const bool last = end == source.size();
    const int length = static_cast<int>(end - start) - (last ? 1 : 0);
    for (const int p : ReferencePositions(length, step)) target.push_back(source[start + p - 1]);
    if (last) target.push_back(source.back());
  }
  ReferencePatch(target, new_code);
  return target;
}

}  // namespace pace::testing
