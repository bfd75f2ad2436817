/*
 * Fills the shared options in the first callback, which must run before the second one, since that
 * converts with them.
 */
#include "pc/terminal/converter_host.h"
#include "tools/gain/vocgain.h"

int main(int argc, char** argv) {
  shell::Options options;
  return pc::terminal::RunConverter(
      "vocgain",
      [&] {
        options = gain::VocGainOptions(pc::CommandLine::FromArguments(argc, argv));
        return shell::WantsWindow(options);
      },
      [&](pc::Machine& machine) { return gain::VocGain(machine, options); });
}
