/*
 * Plays short tone sequences on the PC speaker from a table of note lists. PlayEffect loads timer
 * channel 2 with a divisor for each note and holds the note with WaitTicks, so the BIOS tick count
 * sets the length of an effect. The speaker bits are set again at each note and cleared once,
 * after the last.
 */
#include "common/sound/effects.h"

#include <array>
#include <cstdint>
#include <span>

#include "pc/clock.h"

namespace sound {
namespace {

// The frequency is a divisor's denominator, so it must not be 0; below 19 Hz the divisor would no
// longer fit the timer's 16 bits.
struct Note {
  uint16_t hz;
  uint8_t ticks;
};

constexpr Note kEffect1[] = {{100, 5}};
constexpr Note kEffect2[] = {{200, 5}};
constexpr Note kEffect3[] = {{400, 5}};
constexpr Note kEffect4[] = {{800, 5}};
constexpr Note kEffect5[] = {{1600, 5}};
constexpr Note kEffect6[] = {{659, 1}, {523, 1}, {659, 1}, {523, 1}};
constexpr Note kEffect7[] = {{300, 1}, {350, 1}, {400, 1}, {450, 1}, {500, 1},
                             {550, 1}, {600, 1}, {650, 1}, {700, 1}, {750, 1}};
constexpr Note kEffect8[] = {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1},
                             {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}};
constexpr Note kEffect9[] = {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}};
constexpr Note kEffect10[] = {{220, 1}, {330, 1},  {440, 1}, {660, 1},
                              {880, 1}, {1319, 1}, {1760, 1}};

// Effects 1 to 10; index 0 stands for the effect numbers that play nothing.
constexpr std::array<std::span<const Note>, 11> kEffects = {
    std::span<const Note>{},
    kEffect1,
    kEffect2,
    kEffect3,
    kEffect4,
    kEffect5,
    kEffect6,
    kEffect7,
    kEffect8,
    kEffect9,
    kEffect10,
};

// The effects take the timer's input clock as 1190000 Hz, not 1193182 Hz.
constexpr uint32_t kEffectClockHz = 1190000;

constexpr uint16_t kTimerChannel2 = 0x42;
constexpr uint16_t kTimerCommand = 0x43;
constexpr uint16_t kSystemControl = 0x61;
// Channel 2, low byte then high byte, mode 3 (square wave), binary.
constexpr uint8_t kChannel2SquareWave = 0xB6;
// Port 61h bits 0 (gate of channel 2) and 1 (speaker data).
constexpr uint8_t kSpeakerOn = 0x03;

}  // namespace

void WaitTicks(pc::Machine& machine, int ticks) {
  pc::Clock& clock = machine.clock;
  for (int i = 0; i < ticks; ++i) {
    // Any change of the low byte ends the wait, so its wrap from 255 to 0 counts as one tick too.
    const uint8_t start = clock.BiosTicks() & 0xFF;
    while ((clock.BiosTicks() & 0xFF) == start) {
      clock.WaitUntil(pc::Clock::TickStart(pc::Clock::TickAt(clock.Nanos()) + 1));
    }
  }
}

void PlayEffect(pc::Machine& machine, int effect) {
  // Starting on a tick edge gives the first note its full length.
  WaitTicks(machine, 1);
  if (effect <= 0 || effect >= static_cast<int>(kEffects.size())) return;
  pc::Ports& ports = machine.ports;
  ports.Out(kTimerCommand, kChannel2SquareWave);
  for (const Note& note : kEffects[effect]) {
    // For 200 Hz this is 5950 (173Eh), sent as 3Eh and then 17h.
    const uint32_t divisor = kEffectClockHz / note.hz;
    ports.Out(kTimerChannel2, static_cast<uint8_t>(divisor & 0xFF));
    ports.Out(kTimerChannel2, static_cast<uint8_t>(divisor >> 8));
    // Reading the port first keeps its other bits as they were.
    ports.Out(kSystemControl, static_cast<uint8_t>(ports.In(kSystemControl) | kSpeakerOn));
    WaitTicks(machine, note.ticks);
  }
  ports.Out(kSystemControl, static_cast<uint8_t>(ports.In(kSystemControl) & ~kSpeakerOn));
}

}  // namespace sound
