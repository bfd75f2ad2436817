/*
 * Looks for the sound card by pulsing the reset port of one candidate base after another; the
 * first that answers ends the search, so the bases after it are not written to.
 */
#include "viewers/scope/scope_input.h"

#include "viewers/scope/micro_delay.h"

namespace scope {

std::optional<DspPorts> DetectDsp(pc::Ports& ports) {
  for (const uint16_t base : kCandidateBases) {
    ports.Out(base + kDspReset, 1);
    MicroDelay(ports, kResetPulse);
    ports.Out(base + kDspReset, 0);
    for (int i = 0; i < kReadsPerCandidate; ++i) {
      if (ports.In(base + kDspReadData) == kReadyByte) {
        return DspPorts{.dsp_write = static_cast<uint16_t>(base + kDspWrite),
                        .dsp_read_data = static_cast<uint16_t>(base + kDspReadData)};
      }
    }
  }
  return std::nullopt;
}

}  // namespace scope
