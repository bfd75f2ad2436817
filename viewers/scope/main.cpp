#include <memory>
#include <optional>

#include "pc/machine.h"
#include "pc/sdl/sdl_capture.h"
#include "pc/sdl/sdl_graphics_host.h"
#include "pc/virtual/dsp.h"
#include "viewers/scope/livetrace.h"

namespace {

// The sound card at 220h, fed by the default capture device. Without one there is no
// card at all, and LIVETRACE reports that it found none.
int LiveTraceWithCard(pc::Machine& machine) {
  const std::unique_ptr<pc::sdl::SdlCapture> capture = pc::sdl::SdlCapture::Open();
  std::optional<pc::virt::Dsp> dsp;
  if (capture) dsp.emplace(machine.ports, *capture, pc::virt::Dsp::kDefaultBase);
  return scope::LiveTrace(machine);
}

}  // namespace

int main(int argc, char** argv) {
  return pc::sdl::RunViewer("LIVETRACE", argc, argv, LiveTraceWithCard);
}
