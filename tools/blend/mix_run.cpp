#include "tools/blend/mix_run.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/fileio/aligned_buffer.h"
#include "common/shell/packed_notice.h"
#include "common/shell/run_loop.h"
#include "common/shell/write_batch.h"
#include "common/text/number_text.h"
#include "common/text/shown_name.h"
#include "common/voc/voc.h"
#include "pc/stop_signal.h"
#include "tools/blend/mixing.h"

namespace blend {
namespace {

constexpr int kPackedRow = 11;

class Mix {
 public:
  Mix(shell::ConverterShell& shell, shell::SourceFile& longer, shell::SourceFile& source_1,
      shell::SourceFile& source_2, shell::TargetFile& target)
      : shell_(shell), longer_(longer), source_1_(source_1), source_2_(source_2), target_(target) {}

  // Bytes 32 to L - 2 of the shorter source mixed with the same stretch of the other.
  bool MixStretch(int32_t length, float mix_factor);
  // The longer source's bytes after the stretch, unchanged.
  bool CopyRest();
  uint64_t clipped() const { return clipped_; }
  // Counts a chunk or piece written and shows the count; 0 shows it as it stands.
  void ShowProgress(int32_t added);

 private:
  // Counts the chunks of up to 4096 bytes that a block of `length` bytes holds.
  void ShowBlock(int32_t length);
  // How many bytes the next block holds: the whole chunks that bring the target to its
  // next write, at most `left`. The same bytes and the same progress counts as chunk by
  // chunk, with a thirty-second of the system calls.
  int32_t BlockSize(int32_t left) const;

  shell::ConverterShell& shell_;
  shell::SourceFile& longer_;
  shell::SourceFile& source_1_;
  shell::SourceFile& source_2_;
  shell::TargetFile& target_;
  int32_t progress_count_ = voc::kPrefixSize;
  uint64_t clipped_ = 0;
};

int32_t Mix::BlockSize(int32_t left) const {
  const int64_t chunks = target_.ChunksToBatchEnd(kMixChunkSize);
  return static_cast<int32_t>(std::min<int64_t>(left, chunks * kMixChunkSize));
}

bool Mix::MixStretch(int32_t length, float mix_factor) {
  // Source 1 is read straight into the target's buffer and mixed there; both reads land
  // at their file offsets' places in a page, as the target's bytes do.
  fileio::AlignedBuffer buffer_2(fileio::kPageSize + shell::WriteBatch::kBoundary + kMixChunkSize);
  for (int32_t done = 0; done < length;) {
    if (pc::PendingStopSignal() != 0) return false;
    const int32_t bytes = BlockSize(length - done);
    const int64_t offset = voc::kPrefixSize + int64_t{done};
    const std::span<uint8_t> mixed = target_.Room(static_cast<size_t>(bytes));
    const std::span<uint8_t> part_2 = buffer_2.PlacedFor(offset, static_cast<size_t>(bytes));
    if (!source_1_.Read(mixed) || !source_2_.Read(part_2)) return false;
    clipped_ += MixChunk(mixed, part_2, mix_factor, mixed);
    if (!target_.Write(mixed)) return false;
    ShowBlock(bytes);
    done += bytes;
  }
  return true;
}

bool Mix::CopyRest() {
  // The longer source's length fits one VOC block, so 32 bits, once the target is checked.
  auto rest = static_cast<int32_t>(longer_.length_as_read() - progress_count_);
  while (rest > 0) {
    if (pc::PendingStopSignal() != 0) return false;
    const std::span<uint8_t> block = target_.Room(static_cast<size_t>(BlockSize(rest)));
    if (!longer_.Read(block) || !target_.Write(block)) return false;
    const auto length = static_cast<int32_t>(block.size());
    ShowBlock(length);
    rest -= length;
  }
  return true;
}

void Mix::ShowBlock(int32_t length) {
  for (int32_t counted = 0; counted < length; counted += kMixChunkSize) {
    ShowProgress(std::min(length - counted, int32_t{kMixChunkSize}));
  }
}

void Mix::ShowProgress(int32_t added) {
  progress_count_ += added;
  // Where nobody sees each step, the count is drawn once, as the run leaves it.
  if (!shell_.windows_open() || (added != 0 && !shell_.ShowsEveryChunk())) return;
  shell_.kit().WinPrint(shell::kMainWindow, kProgressLabel.column, kProgressLabel.row,
                        shell::kMainAttribute,
                        std::string(kProgressLabel.text) + text::DecimalText(progress_count_));
}

// The mix takes the samples one by one, whatever their rates: the target plays at the
// rate of the source whose VocPrefix it carries, the other one faster or slower.
void TellDifferentRates(shell::ConverterShell& shell, const shell::SourceFile& carried,
                        const shell::SourceFile& other) {
  const uint8_t carried_code = voc::TimeConstant(carried.prefix());
  const uint8_t other_code = voc::TimeConstant(other.prefix());
  if (carried_code == other_code) return;
  const std::string carried_rate = std::to_string(voc::RateFromTimeConstant(carried_code));
  shell.machine().console.Note(std::string(shell.layout().options.program) + ": " +
                               text::EscapedName(other.name()) + " is at " +
                               std::to_string(voc::RateFromTimeConstant(other_code)) + " Hz, " +
                               text::EscapedName(carried.name()) + " at " + carried_rate +
                               " Hz: mixed sample by sample at " + carried_rate + " Hz");
}

}  // namespace

int RunMix(shell::ConverterShell& shell, shell::SourceFile& source_1, shell::SourceFile& source_2,
           shell::TargetFile& target, float mix_factor, shell::RunSummary summary) {
  const bool first_longer = LongerSource(source_1.length_as_read(), source_2.length_as_read()) == 1;
  shell::SourceFile& longer = first_longer ? source_1 : source_2;
  shell::SourceFile& shorter = first_longer ? source_2 : source_1;
  if (voc::IsPacked(longer.prefix())) {
    return shell::ShowPackedNotice(shell, longer.name(), kPackedRow);
  }
  // The target takes the longer source's length, which its BlockLength must carry.
  if (!target.CheckLength(longer.length_as_read())) return target.exit_status();
  TellDifferentRates(shell, longer, shorter);
  if (!target.Create() || !target.Write(longer.prefix())) return target.exit_status();
  Mix mix(shell, longer, source_1, source_2, target);
  const bool done =
      mix.MixStretch(MixedStretchLength(static_cast<int32_t>(shorter.length_as_read())), mix_factor) &&
      mix.CopyRest();
  mix.ShowProgress(0);  // the count as the run left it
  if (pc::PendingStopSignal() != 0) return shell::Interrupted(shell, target);
  if (!done || !shell::KeepUnlessChanged(target, {&source_1, &source_2}, /*patch=*/false)) {
    return std::max({source_1.exit_status(), source_2.exit_status(), target.exit_status()});
  }
  summary.size = target.size();
  summary.rate = voc::RateFromTimeConstant(voc::TimeConstant(longer.prefix()));
  summary.clipped = mix.clipped();
  shell.ReportWritten(target.name(), {source_1.name(), source_2.name(), target.name()}, summary);
  return shell::kExitOk;
}

}  // namespace blend
