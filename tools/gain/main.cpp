#include "pc/terminal/converter_host.h"
#include "tools/gain/vocgain.h"

int main(int argc, char** argv) {
  // Read once: the host is told whether the run needs the window.
  const shell::Options options = gain::VocGainOptions(pc::CommandLine::FromArguments(argc, argv));
  return pc::terminal::RunConverter(
      "vocgain", shell::WantsWindow(options),
      [&](pc::Machine& machine) { return gain::VocGain(machine, options); });
}
