#include "pc/terminal/converter_host.h"
#include "tools/pace/vocpace.h"

int main(int argc, char** argv) {
  // Read once: the host is told whether the run needs the window.
  const shell::Options options = pace::VocPaceOptions(pc::CommandLine::FromArguments(argc, argv));
  return pc::terminal::RunConverter(
      "vocpace", shell::WantsWindow(options),
      [&](pc::Machine& machine) { return pace::VocPace(machine, options); });
}
