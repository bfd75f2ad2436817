#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc/machine.h"
#include "pc/sdl/sdl_capture.h"
#include "pc/sdl/sdl_graphics_host.h"
#include "pc/virtual/dsp.h"
#include "viewers/common/viewer_command.h"
#include "viewers/scope/livetrace.h"

namespace {

// The sound card at 220h, fed by the default capture device. Without one there is no
// card at all, and LIVETRACE reports that it found none, with the sound system's reason.
int LiveTraceWithCard(pc::Machine& machine, scope::SweepStart start) {
  SDL_ClearError();
  const std::unique_ptr<pc::sdl::SdlCapture> capture = pc::sdl::SdlCapture::Open();
  std::string cause;
  if (!capture) {
    cause = SDL_GetError();
    if (cause.empty()) cause = "no capture device";
  }
  std::optional<pc::virt::Dsp> dsp;
  if (capture) dsp.emplace(machine.ports, *capture, pc::virt::Dsp::kDefaultBase);
  return scope::LiveTrace(machine, cause, start);
}

}  // namespace

int main(int argc, char** argv) {
  const viewer::ViewerCommand command =
      viewer::ParseViewerCommand(scope::kLiveTraceCommand, argc, argv);
  if (command.exit_status) {
    std::fputs(command.out.c_str(), stdout);
    std::fputs(command.err.c_str(), stderr);
    return *command.exit_status;
  }
  const scope::SweepStart start =
      command.trigger ? scope::SweepStart::kTriggered : scope::SweepStart::kFreeRunning;
  return pc::sdl::RunViewer(
      {.program = "livetrace", .title = "LIVETRACE"},
      [start](pc::Machine& machine) { return LiveTraceWithCard(machine, start); });
}
