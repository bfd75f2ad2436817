/*
 * Hands the terminal host two callbacks, one parsing the command line, one mixing.
 */
#include "pc/terminal/converter_host.h"
#include "tools/blend/vocblend.h"

int main(int argc, char** argv) {
  // Shared by reference: the first callback must fill it before the second reads it.
  shell::Options options;
  return pc::terminal::RunConverter(
      "vocblend",
      [&] {
        options = blend::VocBlendOptions(pc::CommandLine::FromArguments(argc, argv));
        return shell::WantsWindow(options);
      },
      [&](pc::Machine& machine) { return blend::VocBlend(machine, options); });
}
