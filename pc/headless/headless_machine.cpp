/*
 * Wires up a test's machine: the board is built over its ports, clock and speaker, and the
 * program's keyboard is the scripted one, either directly or through a paced wrapper.
 */
#include "pc/headless/headless_machine.h"

namespace pc::headless {

// The devices behind the ports.
struct HeadlessMachine::Devices {
  explicit Devices(HeadlessMachine& machine)
      : board(machine.ports, machine.clock, machine.speaker) {}
  virt::Board board;
};

// Members are built in the header's order, so machine_ must stay declared after paced_, which it
// tests here to pick the keyboard.
HeadlessMachine::HeadlessMachine(Keys keys)
    : devices_(std::make_unique<Devices>(*this)),
      paced_(keys == Keys::kPaced
                 ? std::make_optional<TimedPacedKeyboard>(keyboard, clock, kNanosPerStep)
                 : std::nullopt),
      machine_{clock, ports, paced_ ? static_cast<Keyboard&>(*paced_) : keyboard, text, console} {}

// Defined here because destroying devices_ needs the complete Devices type.
HeadlessMachine::~HeadlessMachine() = default;

virt::Board& HeadlessMachine::board() { return devices_->board; }

std::string HeadlessMachine::Row(int row, int first, int count) const {
  std::string out;
  for (int column = first; column < first + count; ++column) {
    out += static_cast<char>(text.Get(column, row).ch);
  }
  return out;
}

}  // namespace pc::headless
