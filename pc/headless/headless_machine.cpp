#include "pc/headless/headless_machine.h"

namespace pc::headless {

// The devices behind the ports; the timer issue adds the PIT and port 61h here.
struct HeadlessMachine::Devices {};

HeadlessMachine::HeadlessMachine()
    : devices_(std::make_unique<Devices>()), machine_{clock, ports, keyboard, text, console} {}

HeadlessMachine::~HeadlessMachine() = default;

std::string HeadlessMachine::Row(int row, int first, int count) const {
  std::string out;
  for (int column = first; column < first + count; ++column) {
    out += static_cast<char>(text.Get(column, row).ch);
  }
  return out;
}

}  // namespace pc::headless
