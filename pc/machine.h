#pragma once

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/text_screen.h"

namespace pc {

class GraphicsScreen;
class Mouse;

// The machine a program runs on: the parts it reaches, built by main() for the real
// host or by a test from headless parts. The machine owns none of them. How it runs (in
// a terminal, from a pipe, in a test) shows only in its parts: a pipe host's clock does
// not wait, its speaker is silent and its console copies messages to stderr.
struct Machine {
  Clock& clock;
  Ports& ports;
  Keyboard& keyboard;
  TextScreen& text;
  Console& console;
  GraphicsScreen* graphics = nullptr;  // the viewers' screen; null where there is none
  Mouse* mouse = nullptr;
};

}  // namespace pc
