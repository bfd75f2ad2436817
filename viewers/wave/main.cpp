/*
 * Parses the command line, then either prints the parser's text and exits with its status or runs
 * the viewer.
 */
#include <cstdio>
#include <optional>

#include "pc/sdl/sdl_graphics_host.h"
#include "viewers/common/viewer_command.h"
#include "viewers/wave/vocview.h"

int main(int argc, char** argv) {
  const viewer::ViewerCommand command =
      viewer::ParseViewerCommand(wave::kVocViewCommand, argc, argv);
  if (command.exit_status) {
    std::fputs(command.out.c_str(), stdout);
    std::fputs(command.err.c_str(), stderr);
    return *command.exit_status;
  }
  // Stays empty when no file was given. The lambda holds it by reference, so it must outlive
  // RunViewer.
  std::optional<wave::FirstFile> first;
  if (command.file) first = wave::FirstFile{*command.file, command.resolution};
  return pc::sdl::RunViewer({.program = "vocview", .title = "VOCVIEW"},
                            [&](pc::Machine& machine) { return wave::VocView(machine, first); });
}
