#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pc/ports.h"

namespace scope {

// Where the sound card may sit, in the order they are tried.
inline constexpr std::array<uint16_t, 6> kCandidateBases = {0x220, 0x210, 0x230,
                                                            0x240, 0x250, 0x260};
// DSP ports as offsets from the base.
inline constexpr uint16_t kDspReset = 0x06;
inline constexpr uint16_t kDspReadData = 0x0A;
inline constexpr uint16_t kDspWrite = 0x0C;

inline constexpr uint8_t kReadyByte = 0xAA;
inline constexpr int kReadsPerCandidate = 100;
inline constexpr uint16_t kResetPulse = 3;  // microseconds between the reset writes
inline constexpr uint8_t kDirectAdc = 0x20;

// The two ports of the card that answered.
struct DspPorts {
  uint16_t dsp_write = 0;
  uint16_t dsp_read_data = 0;
  bool operator==(const DspPorts&) const = default;
};

// Resets each candidate in turn and reads its DspReadData up to 100 times; the first
// that gives AAh is the card. Empty when none does.
std::optional<DspPorts> DetectDsp(pc::Ports& ports);

// One direct-input sample: the command 20h, then the byte the DSP offers.
inline uint8_t ReadSample(pc::Ports& ports, const DspPorts& dsp) {
  ports.Out(dsp.dsp_write, kDirectAdc);
  return ports.In(dsp.dsp_read_data);
}

}  // namespace scope
