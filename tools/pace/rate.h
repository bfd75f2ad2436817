#pragma once

// VOCPACE's rate arithmetic in single precision: the source's rate from its
// TimeConstant, the typed rate, the new TimeConstant four below the common code, the
// target's real rate and the step the resampler walks the source with.

#include <cstdint>
#include <string_view>

namespace pace {

inline constexpr float kLowestRate = 4000.0f;
inline constexpr float kHighestRate = 23000.0f;

// 1000000 / (256 - t), t taken as an unsigned byte: 3906.25 to 1000000.
float SourceRate(uint8_t time_constant);

// The rate as the screen shows it: rounded down (10989.01 shows 10989).
int32_t ShownRate(float source_rate);

// The number the digits of the rate entry form, blanks skipped; 0 without digits.
float RequestedRate(std::string_view entry);

bool RateAccepted(float requested_rate);

// 252 - (1000000 div R), R the requested rate rounded half to even: 2 to 209 for the
// accepted rates, so the target's real rate lies below the typed one. Only for an
// accepted rate (R is not 0).
int32_t NewTimeConstant(float requested_rate);

// 1000000 / (256 - new TimeConstant).
float TargetRate(int32_t new_time_constant);

// Source bytes per target byte: below 1 repeats bytes, above 1 drops them.
float ResampleStep(float source_rate, float target_rate);

}  // namespace pace
