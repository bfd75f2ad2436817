#include "tools/pace/filtered_resample.h"

#include <algorithm>
#include <stdexcept>

#include "common/voc/voc.h"

namespace pace {
namespace {

constexpr float kZeroLine = 128.0f;
// Room beyond a call's share of output, for what the filter held back before.
constexpr size_t kSlack = 1024;

// Rounds `x` to the nearest whole number, an exact half to the even one, for |x| < 2^22:
// adding 1.5 * 2^23 leaves no fraction bits, and the processor rounds as the default mode
// says. The loop below stays vectorised where std::nearbyint would be a call per sample.
inline float RoundHalfEven(float x) {
  constexpr float kShift = 12582912.0f;  // 1.5 * 2^23
  return (x + kShift) - kShift;
}

// The bytes of `in` [begin, end) into `out`; returns how many were clipped.
uint64_t RoundRange(const float* __restrict in, uint8_t* __restrict out, size_t begin, size_t end) {
  uint64_t clipped = 0;
  for (size_t i = begin; i < end; ++i) {
    // Held far beyond the byte range first, so that the rounding stays exact.
    const float r = RoundHalfEven(std::clamp(in[i], -1024.0f, 1024.0f)) + kZeroLine;
    clipped += static_cast<uint64_t>(r < 0.0f || r > 255.0f);
    out[i] = static_cast<uint8_t>(static_cast<int>(std::clamp(r, 0.0f, 255.0f)));
  }
  return clipped;
}

}  // namespace

int64_t FilteredCount(int64_t count, float source_rate, float target_rate) {
  // Rounded half up by hand: the count is never negative, and llround would make VOCPACE
  // load the maths library at every start.
  const double exact =
      static_cast<double>(count) * static_cast<double>(target_rate) / static_cast<double>(source_rate);
  const auto whole = static_cast<int64_t>(exact);
  return whole + static_cast<int64_t>(exact - static_cast<double>(whole) >= 0.5);
}

int64_t FilteredTargetLength(int64_t file_size, float source_rate, float target_rate) {
  const int64_t remaining = file_size - voc::kPrefixSize;
  if (remaining <= 0) return voc::kPrefixSize;
  return voc::kPrefixSize + FilteredCount(remaining - 1, source_rate, target_rate) + 1;
}

std::unique_ptr<FilteredResampler> FilteredResampler::Create(const SoxrLibrary& library,
                                                             float source_rate, float target_rate,
                                                             int64_t sample_count,
                                                             std::string* error) {
  // High quality; the samples and threads stay as libsoxr sets them by default: 32-bit
  // floats in and out, one thread.
  const soxr_quality_spec_t quality = library.quality_spec(SOXR_HQ, 0);
  soxr_error_t why = nullptr;
  soxr_t soxr = library.create(source_rate, target_rate, 1, &why, nullptr, &quality, nullptr);
  if (soxr == nullptr || why != nullptr) {
    if (soxr != nullptr) library.remove(soxr);
    *error =
        std::string("libsoxr refused the rates: ") + (why != nullptr ? why : "no reason given");
    return nullptr;
  }
  return std::unique_ptr<FilteredResampler>(new FilteredResampler(
      library, soxr, static_cast<double>(target_rate) / static_cast<double>(source_rate),
      FilteredCount(sample_count, source_rate, target_rate)));
}

FilteredResampler::FilteredResampler(const SoxrLibrary& library, soxr_t soxr, double ratio,
                                     int64_t total)
    : library_(library), soxr_(soxr), ratio_(ratio), total_(total) {}

FilteredResampler::~FilteredResampler() { library_.remove(soxr_); }

std::span<const float> FilteredResampler::Feed(std::span<const uint8_t> samples, bool last) {
  in_.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) in_[i] = static_cast<float>(samples[i]) - kZeroLine;
  out_.clear();
  const size_t room =
      static_cast<size_t>(static_cast<double>(samples.size()) * ratio_) + 1 + kSlack;
  size_t fed = 0;
  bool flushed = false;
  while (!flushed) {
    // Once every sample is in, the last call flushes: a null input is the end of the sound.
    const bool flush = last && fed == in_.size();
    const size_t have = out_.size();
    out_.resize(have + room);
    size_t used = 0;
    size_t made = 0;
    const soxr_error_t error =
        library_.process(soxr_, flush ? nullptr : in_.data() + fed, in_.size() - fed, &used,
                         out_.data() + have, room, &made);
    if (error != nullptr) throw std::runtime_error(std::string("libsoxr: ") + error);
    if (!flush && used == 0 && made == 0) throw std::runtime_error("libsoxr took no samples");
    fed += used;
    out_.resize(have + made);
    if (made == room) continue;  // more may be ready
    flushed = flush || (!last && fed == in_.size());
  }
  // The filter's own count can differ from the duration's by a rounding; the duration
  // holds, the end padded with silence where needed.
  const auto allowed = static_cast<size_t>(std::max<int64_t>(0, total_ - given_));
  if (out_.size() > allowed) out_.resize(allowed);
  if (last) out_.resize(allowed, 0.0f);
  given_ += static_cast<int64_t>(out_.size());
  return out_;
}

bool FilteredResampler::ToBytes(std::span<const float> resampled, pc::Keyboard& keyboard,
                                std::span<uint8_t> output) {
  uint64_t clipped = 0;
  const float* in = resampled.data();
  uint8_t* out = output.data();
  const bool done =
      keyboard.RunPolled(output.size(), [&clipped, in, out](size_t begin, size_t end) {
        clipped += RoundRange(in, out, begin, end);
      });
  // Only bytes that reach the target count: a chunk stopped by Esc is dropped.
  if (done) clipped_ += clipped;
  return done;
}

}  // namespace pace
