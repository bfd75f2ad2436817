/*
 * Hands the terminal host two callbacks, one for options and one for the run.
 */
#include "pc/terminal/converter_host.h"
#include "tools/back/vocback.h"

int main(int argc, char** argv) {
  // Shared by reference: the first callback fills it, the second reads it.
  shell::Options options;
  return pc::terminal::RunConverter(
      "vocback",
      [&] {
        options = back::VocBackOptions(pc::CommandLine::FromArguments(argc, argv));
        return shell::WantsWindow(options);
      },
      [&](pc::Machine& machine) { return back::VocBack(machine, options); });
}
