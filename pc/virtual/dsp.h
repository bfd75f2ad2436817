#pragma once

#include <cstdint>
#include <optional>

#include "pc/ports.h"
#include "pc/virtual/sample_source.h"

namespace pc::virt {

// The sound card's digital sound processor on 16 ports from its base. A reset pulse (a
// write with bit 0 set, then one with it clear, at DspReset) makes DspReadData offer the
// ready byte AAh; the direct-input command 20h at DspWrite takes one sample from the
// source and offers it at DspReadData. Other commands are ignored. DspReadData keeps
// giving the last byte offered until another is; a command while the reset is held is
// lost.
class Dsp {
 public:
  static constexpr uint16_t kDefaultBase = 0x220;
  static constexpr uint16_t kPortCount = 16;
  // Offsets from the base.
  static constexpr uint16_t kDspReset = 0x06;
  static constexpr uint16_t kDspReadData = 0x0A;
  // Write: a command byte. Read: bit 7 clear while the DSP takes commands (always here).
  static constexpr uint16_t kDspWrite = 0x0C;
  // Read: bit 7 set while a byte waits at DspReadData that has not been read.
  static constexpr uint16_t kDspReadStatus = 0x0E;

  static constexpr uint8_t kReady = 0xAA;
  static constexpr uint8_t kDirectAdc = 0x20;

  // Registers the card's ports for as long as it lives; `source` must outlive it.
  Dsp(Ports& ports, SampleSource& source, uint16_t base = kDefaultBase);
  Dsp(const Dsp&) = delete;
  Dsp& operator=(const Dsp&) = delete;

  uint16_t base() const { return base_; }

 private:
  uint8_t Read(uint16_t offset);
  void Write(uint16_t offset, uint8_t value);
  void Offer(uint8_t value);

  SampleSource& source_;
  uint16_t base_;
  bool in_reset_ = false;
  uint8_t read_data_ = 0xFF;          // the byte DspReadData gives
  bool unread_ = false;               // read_data_ was offered and has not been read yet
  Ports::Registration registration_;  // last: its handlers reach the state above
};

}  // namespace pc::virt
