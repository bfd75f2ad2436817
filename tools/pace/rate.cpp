#include "tools/pace/rate.h"


#include "common/voc/rounding.h"

namespace pace {

float SourceRate(uint8_t time_constant) {
  // The byte widens to int, so the divisor runs from 1 to 256 and is never zero.
  const float divisor = static_cast<float>(256 - time_constant);
  return 1000000.0f / divisor;
}

// A rate is never negative, so the cut toward zero is the floor (and needs no maths library).
int32_t ShownRate(float source_rate) { return static_cast<int32_t>(source_rate); }

float RequestedRate(std::string_view entry) {
  // At most six digits fit the entry, so every value is exact in single precision.
  int32_t number = 0;
  for (const char c : entry) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return static_cast<float>(number);
}

bool RateAccepted(float requested_rate) {
  return requested_rate >= kLowestRate && requested_rate <= kHighestRate;
}

int32_t NewTimeConstant(float requested_rate) {
  const int32_t rate = static_cast<int32_t>(voc::RoundHalfEven(requested_rate));
  // Integer division: 11025 gives 252 - 90 = 162, and the target's real rate becomes 1000000 / 94,
  // about 10638.
  return 252 - 1000000 / rate;
}

float TargetRate(int32_t new_time_constant) {
  const float divisor = static_cast<float>(256 - new_time_constant);
  return 1000000.0f / divisor;
}

float ResampleStep(float source_rate, float target_rate) { return source_rate / target_rate; }

}  // namespace pace
