/*
 * Gives the converter host two callbacks sharing one options object: the first parses the command
 * line into it, the second converts with it.
 */
#include "pc/terminal/converter_host.h"
#include "tools/pace/vocpace.h"

int main(int argc, char** argv) {
  shell::Options options;
  return pc::terminal::RunConverter(
      "vocpace",
      [&] {
        options = pace::VocPaceOptions(pc::CommandLine::FromArguments(argc, argv));
        return shell::WantsWindow(options);
      },
      [&](pc::Machine& machine) { return pace::VocPace(machine, options); });
}
