#include "pc/terminal/converter_host.h"
#include "tools/blend/vocblend.h"

int main(int argc, char** argv) {
  // Read once: the host is told whether the run needs the window.
  const shell::Options options = blend::VocBlendOptions(pc::CommandLine::FromArguments(argc, argv));
  return pc::terminal::RunConverter(
      "vocblend", shell::WantsWindow(options),
      [&](pc::Machine& machine) { return blend::VocBlend(machine, options); });
}
