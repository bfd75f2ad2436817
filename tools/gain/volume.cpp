#include "tools/gain/volume.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc/paced_keyboard.h"

namespace gain {

std::string_view ModeText(std::string_view mode_entry) {
  std::string_view mode;
  if (mode_entry.find('I') != std::string_view::npos) mode = "Increase";
  if (mode_entry.find('D') != std::string_view::npos) mode = "Decrease";
  return mode;
}

int EntryNumber(std::string_view entry) {
  int number = 0;
  for (const char c : entry) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return number;
}

float VolumeFactor(int percent, bool increase) {
  float factor = static_cast<float>(percent);
  factor = factor / 100.0f;
  if (increase) factor = factor + 1.0f;
  return factor;
}

std::string PercentText(float volume_factor) {
  const float percent = volume_factor * 100.0f;
  char text[32];
  std::snprintf(text, sizeof text, " %.7g%%", static_cast<double>(percent));
  return text;
}

uint8_t ScaleSample(uint8_t byte, float volume_factor) {
  const int s = byte - 128;
  // The product of an 8-bit and a 24-bit value is exact in double precision.
  const double r = std::nearbyint(s * static_cast<double>(volume_factor));
  const double v = r + 128;
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

SampleTable MakeSampleTable(float volume_factor) {
  SampleTable table;
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = ScaleSample(static_cast<uint8_t>(byte), volume_factor);
  }
  return table;
}

bool ScaleChunk(std::span<uint8_t> chunk, size_t count, const SampleTable& table,
                pc::Keyboard& keyboard) {
  uint8_t* bytes = chunk.data();
  return pc::RunPolled(keyboard, count, [bytes, &table](size_t begin, size_t end) {
    size_t i = begin;
    // Eight bytes a load and a store; each still goes through the table on its own.
    for (; i + 8 <= end; i += 8) {
      uint64_t in;
      std::memcpy(&in, bytes + i, 8);
      const uint64_t out = uint64_t{table[in & 0xFF]} | uint64_t{table[(in >> 8) & 0xFF]} << 8 |
                           uint64_t{table[(in >> 16) & 0xFF]} << 16 |
                           uint64_t{table[(in >> 24) & 0xFF]} << 24 |
                           uint64_t{table[(in >> 32) & 0xFF]} << 32 |
                           uint64_t{table[(in >> 40) & 0xFF]} << 40 |
                           uint64_t{table[(in >> 48) & 0xFF]} << 48 | uint64_t{table[in >> 56]} << 56;
      std::memcpy(bytes + i, &out, 8);
    }
    for (; i < end; ++i) bytes[i] = table[bytes[i]];
  });
}

}  // namespace gain
