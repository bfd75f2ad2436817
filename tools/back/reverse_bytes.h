#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace back {

// Writes `bytes` backwards into `reversed`, which has the same length: its first byte is
// the last byte of `bytes`, its second the second-to-last, and so on. `bytes` is not
// changed; the two must not overlap.
void ReverseBytes(std::span<const uint8_t> bytes, std::span<uint8_t> reversed);

// The way ReverseBytes takes on this processor, in a few words.
std::string_view ReverseWayName();

}  // namespace back
