/*
 * Answers the sound card's ports from a one-byte data latch and a flag telling whether that byte
 * is unread. The end of a reset and each direct-input command both fill the latch through Offer.
 */
#include "pc/virtual/dsp.h"

namespace pc::virt {

Dsp::Dsp(Ports& ports, SampleSource& source, uint16_t base) : source_(source), base_(base) {
  registration_ = ports.Register(
      base, kPortCount, [this](uint16_t port) { return Read(port - base_); },
      [this](uint16_t port, uint8_t value) { Write(port - base_, value); });
}

void Dsp::Offer(uint8_t value) {
  // A byte not yet read is overwritten: there is no queue.
  read_data_ = value;
  unread_ = true;
}

uint8_t Dsp::Read(uint16_t offset) {
  switch (offset) {
    case kDspReadData:
      // Only the flag is cleared; the byte stays for further reads.
      unread_ = false;
      return read_data_;
    case kDspWrite:
      return 0x7F;
    case kDspReadStatus:
      return unread_ ? 0xFF : 0x7F;
    default:
      return 0xFF;
  }
}

void Dsp::Write(uint16_t offset, uint8_t value) {
  switch (offset) {
    case kDspReset: {
      const bool reset = (value & 1) != 0;
      // The falling edge ends the reset; the DSP then says it is ready.
      if (in_reset_ && !reset) Offer(kReady);
      in_reset_ = reset;
      return;
    }
    case kDspWrite:
      if (!in_reset_ && value == kDirectAdc) Offer(source_.Next());
      return;
    default:
      return;
  }
}

}  // namespace pc::virt
