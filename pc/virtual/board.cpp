/*
 * Connects the timer and port 61h to the port space and turns their joint state into speaker
 * calls. A write to either one changes its device first and then has TellSpeaker work out afresh
 * whether a tone sounds, so the order in which a program sets count, gate and data bit does not
 * matter. The port handlers hold a pointer to Devices, which therefore stays at one heap address.
 */
#include "pc/virtual/board.h"

#include <optional>

#include "pc/virtual/system_control_port.h"

namespace pc::virt {

struct Board::Devices {
  Devices(Ports& ports, Clock& clock, Speaker& speaker);

  void WritePit(uint16_t port, uint8_t value);
  void WritePortB(uint8_t value);
  // Tells the speaker what channel 2 and port 61h make of it, when that changed.
  void TellSpeaker();

  Clock& clock;
  Speaker& speaker;
  Pit pit;
  SystemControlPort port_b;
  std::optional<double> playing_hz;  // empty while the speaker was last told silence
  // Last, so that the handlers go before the state they reach.
  Ports::Registration pit_ports;
  Ports::Registration port_b_port;
};

Board::Devices::Devices(Ports& ports, Clock& on_clock, Speaker& to_speaker)
    : clock(on_clock), speaker(to_speaker), pit(on_clock.Nanos()) {
  pit_ports = ports.Register(
      Pit::kFirstPort, Pit::kPortCount,
      [this](uint16_t port) { return pit.Read(port - Pit::kFirstPort, this->clock.Nanos()); },
      [this](uint16_t port, uint8_t value) { WritePit(port, value); });
  port_b_port = ports.Register(
      SystemControlPort::kPort, 1, [this](uint16_t) { return port_b.value; },
      [this](uint16_t, uint8_t value) { WritePortB(value); });
}

void Board::Devices::WritePit(uint16_t port, uint8_t value) {
  pit.Write(port - Pit::kFirstPort, value, clock.Nanos());
  // Writes for other channels come through here too; they leave channel 2 as it was, so the
  // speaker hears nothing new.
  TellSpeaker();
}

void Board::Devices::WritePortB(uint8_t value) {
  port_b.value = value;
  pit.speaker_channel().SetGate(port_b.timer2_gate(), clock.Nanos());
  TellSpeaker();
}

void Board::Devices::TellSpeaker() {
  const PitChannel& channel = pit.speaker_channel();
  const bool sounding = channel.mode() == CountMode::kSquareWave && channel.loaded() &&
                        port_b.timer2_gate() && port_b.speaker_data();
  if (!sounding) {
    // Silence is passed on only after a tone, so setting up the timer beforehand makes no call.
    if (playing_hz) speaker.Silence();
    playing_hz.reset();
    return;
  }
  const double hz = static_cast<double>(Clock::kPitHz) / channel.divisor();
  // An empty playing_hz differs from every number, so the first tone is sent. A divisor of 5950
  // gives about 200.5 Hz, and the same divisor gives the same double again, which makes exact
  // comparison enough here.
  if (playing_hz != hz) speaker.Tone(hz);
  playing_hz = hz;
}

Board::Board(Ports& ports, Clock& clock, Speaker& speaker)
    : devices_(std::make_unique<Devices>(ports, clock, speaker)) {}

Board::~Board() = default;

Pit& Board::pit() { return devices_->pit; }

}  // namespace pc::virt
