// Which way each converter's transform takes on this processor, for the settings
// bench/converters.sh runs them with: kernel_paths SOURCE.VOC RATE PERCENT.
//   VOCGAIN   AVX2 16-bit steps (increase PERCENT)
// The same functions the converters ask decide it, so a line tells what a run takes.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "common/voc/voc.h"
#include "tools/back/reverse_bytes.h"
#include "tools/blend/mix_factor.h"
#include "tools/blend/mixing.h"
#include "tools/gain/volume.h"
#include "tools/pace/rate.h"
#include "tools/pace/resample.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: kernel_paths SOURCE.VOC RATE PERCENT\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<char> head((std::istreambuf_iterator<char>(file)), {});
  if (head.size() < voc::kPrefixSize) {
    std::fprintf(stderr, "kernel_paths: %s is no VOC file\n", argv[1]);
    return 1;
  }
  const auto time_constant = static_cast<uint8_t>(head[voc::kTimeConstantOffset]);
  const float rate = std::strtof(argv[2], nullptr);
  const int percent = std::atoi(argv[3]);

  const gain::SampleMap map = gain::MakeSampleMap(gain::VolumeFactor(percent, true));
  std::printf("VOCGAIN   %.*s (increase %d %%)\n", static_cast<int>(gain::WayName(map).size()),
              gain::WayName(map).data(), percent);
  const float step = pace::ResampleStep(pace::SourceRate(time_constant),
                                        pace::TargetRate(pace::NewTimeConstant(rate)));
  const pace::Resampler resampler(step);
  std::printf("VOCPACE   %.*s for %.0f %% of the picks (step %g)\n",
              static_cast<int>(resampler.WayName().size()), resampler.WayName().data(),
              100.0 * resampler.WayShare(), static_cast<double>(step));
  std::printf("VOCBACK   %.*s\n", static_cast<int>(back::ReverseWayName().size()),
              back::ReverseWayName().data());
  const std::string_view mix_way = blend::MixWayNameFor(blend::MixFactor(argv[3]));
  std::printf("VOCBLEND  %.*s (mix %d %%)\n", static_cast<int>(mix_way.size()), mix_way.data(),
              percent);
  return 0;
}
