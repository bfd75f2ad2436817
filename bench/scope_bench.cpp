// LIVETRACE's sweep loop on a headless machine, fed by an instant tone: samples per
// second, to be set against the capture device's 22050.
#include <benchmark/benchmark.h>

#include "pc/headless/headless_graphics.h"
#include "pc/headless/headless_machine.h"
#include "pc/headless/sample_sources.h"
#include "pc/keyboard.h"
#include "pc/virtual/dsp.h"
#include "viewers/common/drawing.h"
#include "viewers/common/graph_area.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/scope/sweep.h"

namespace {

constexpr long kSamplesPerRun = 22050;  // one second of capture

// The tone's amplitude is the argument: 0 is silence (a point per sample), 127 bars
// over nearly the whole GraphArea.
void BM_Sweep(benchmark::State& state) {
  pc::headless::HeadlessMachine hm;
  pc::headless::HeadlessGraphics graphics(hm.machine());
  pc::headless::ToneSource tone(440, static_cast<float>(state.range(0)));
  pc::virt::Dsp dsp(hm.ports, tone);
  viewer::ViewerScreen screen(hm.machine(), viewer::kLiveTraceDesign);
  if (!viewer::PassStartCheck(screen)) {
    state.SkipWithError("start check refused the headless screen");
    return;
  }
  viewer::SetUpScreen(screen);
  viewer::DrawGraphArea(screen);
  screen.kit.FontSelect(3);
  viewer::SetDrawColour(screen, 4);
  scope::ScopeState scope_state{
      .screen = screen, .graphics = graphics.screen, .dsp = {0x22C, 0x22A}};
  for (auto _ : state) {
    // Esc at the last poll: one run takes kSamplesPerRun samples and the sweep ends on the way.
    hm.keyboard.Press(pc::Key::Char(pc::keys::kEsc), kSamplesPerRun - 1);
    scope::RunSweeps(scope_state);
  }
  state.SetItemsProcessed(state.iterations() * kSamplesPerRun);
  state.counters["headroom"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSamplesPerRun / 22050.0,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sweep)->Arg(0)->Arg(40)->Arg(127)->Unit(benchmark::kMillisecond);

}  // namespace
