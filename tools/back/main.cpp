#include "pc/terminal/converter_host.h"
#include "tools/back/vocback.h"

int main(int argc, char** argv) {
  // Read once: the host is told whether the run needs the window.
  const shell::Options options = back::VocBackOptions(pc::CommandLine::FromArguments(argc, argv));
  return pc::terminal::RunConverter(
      "vocback", shell::WantsWindow(options),
      [&](pc::Machine& machine) { return back::VocBack(machine, options); });
}
