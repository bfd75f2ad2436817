/*
 * Runs gain::VocGain through the terminal host's RunConverter and returns its result.
 */
#include "pc/terminal/converter_host.h"
#include "tools/gain/vocgain.h"

int main(int argc, char** argv) {
  return pc::terminal::RunConverter("vocgain", argc, argv, gain::VocGain, gain::VocGainWantsWindow);
}
