#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace back {

// Turns `bytes` over where they are: the first byte swaps places with the last, the second
// with the second-to-last, and so on.
void ReverseBytes(std::span<uint8_t> bytes);

// The way ReverseBytes takes on this processor, in a few words.
std::string_view ReverseWayName();

}  // namespace back
