#include "tools/blend/mix_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/shell/command_line.h"
#include "common/shell/run_loop.h"
#include "common/voc/voc.h"
#include "tools/blend/mixing.h"

namespace blend {
namespace {

constexpr int kProgressColumn = 3;
constexpr int kProgressRow = 12;
constexpr std::string_view kProgressLabel = "Completed :";
constexpr int kPackedBlankColumn = 15;
constexpr int kPackedBlankCount = 25;
constexpr int kPackedColumn = 24;
constexpr int kPackedRow = 11;
constexpr std::string_view kPackedText = " is a PACKED file.";
// Chunks and pieces are read and written this many at a time: the same bytes and the
// same progress counts with a fifteenth of the system calls (61440 bytes, within the
// 65535 a single transfer of the file layer takes).
constexpr int kChunksPerBlock = 15;
constexpr int32_t kBlockSize = kChunksPerBlock * kMixChunkSize;

// A short read is no failure: the bytes read are in place, the rest keep their fill.
bool FailedBeyondShortRead() {
  const int error = fileio::FileError();
  return error != 0 && error != fileio::kShortRead;
}

struct Source {
  const std::string& name;
  fileio::FileHandle handle = fileio::kNoFile;
  int32_t size = 0;
};

// The files of one run; whatever is still open when the run ends is closed.
class Mix {
 public:
  Mix(shell::ConverterShell& shell, const BlendNames& names)
      : shell_(shell),
        kit_(shell.kit()),
        names_(names),
        sources_{{{names.source_1}, {names.source_2}}} {}
  ~Mix() {
    CloseTarget();
    for (Source& source : sources_) {
      if (source.handle != fileio::kNoFile) fileio::FileClose(source.handle);
    }
  }

  int Run(float mix_factor);

 private:
  bool OpenSources();
  bool ReadPrefixes();
  bool RefusePacked();
  bool ReplaceTarget();
  bool MixChunks(int chunk_count, float mix_factor);
  bool CopyRest();
  bool Read(Source& source, std::span<uint8_t> buffer);
  bool Write(std::span<const uint8_t> buffer);
  // Counts a chunk or piece written and shows the count.
  void ShowProgress(int32_t added);
  void CloseTarget();
  // A message for a failed step, before the target is touched.
  bool Refuse(std::string_view what, std::string_view name, int error);
  // A message for a failed step, and the incomplete target removed.
  bool Fail(std::string_view what, std::string_view name, int error);

  shell::ConverterShell& shell_;
  kit::Kit& kit_;
  const BlendNames& names_;
  std::array<Source, 2> sources_;
  int longer_ = 0;  // index into sources_
  fileio::FileHandle target_ = fileio::kNoFile;
  voc::VocPrefix prefix_{};
  int32_t progress_count_ = voc::kPrefixSize;
  int status_ = shell::kExitOk;
};

int Mix::Run(float mix_factor) {
  if (!OpenSources()) return status_;
  longer_ = LongerSource(sources_[0].size, sources_[1].size) - 1;
  const Source& longer = sources_[longer_];
  if (!ReadPrefixes() || !RefusePacked()) return status_;
  // The target takes the longer source's length, which its BlockLength must carry.
  if (!voc::LengthFits(longer.size)) {
    shell_.ShowError("Target too long for one VOC block (" + std::to_string(longer.size) +
                     " bytes).");
    return shell::kExitStopped;
  }
  const int chunk_count = MixedStretchLength(sources_[1 - longer_].size) / kMixChunkSize;
  if (!ReplaceTarget() || !Write(prefix_)) return status_;
  if (!MixChunks(chunk_count, mix_factor) || !CopyRest()) return status_;
  fileio::FileClose(target_);
  target_ = fileio::kNoFile;
  if (fileio::FileFailed()) {
    Fail("close", names_.target, fileio::FileError());
    return status_;
  }
  fileio::FileClose(sources_[1].handle);
  fileio::FileClose(sources_[0].handle);
  sources_[1].handle = sources_[0].handle = fileio::kNoFile;
  return shell::kExitOk;
}

bool Mix::OpenSources() {
  for (Source& source : sources_) {
    source.handle = fileio::FileOpen(source.name, fileio::Access::kRead);
    if (source.handle == fileio::kNoFile) {
      return Refuse("open", source.name, fileio::FileError());
    }
    source.size = fileio::FileLength(source.handle);
    if (source.size < 0) return Refuse("read", source.name, fileio::FileError());
  }
  return true;
}

bool Mix::ReadPrefixes() {
  // Both sources then stand at their first sample; the shorter one's prefix is not used.
  Source& longer = sources_[longer_];
  prefix_ = voc::ReadVocPrefix(longer.handle);
  if (FailedBeyondShortRead()) return Refuse("read", longer.name, fileio::FileError());
  Source& shorter = sources_[1 - longer_];
  voc::ReadVocPrefix(shorter.handle);
  if (FailedBeyondShortRead()) return Refuse("read", shorter.name, fileio::FileError());
  return true;
}

bool Mix::RefusePacked() {
  if (!voc::IsPacked(prefix_)) return true;
  const std::string text = shell::FoldUpper(sources_[longer_].name) + std::string(kPackedText);
  kit_.WinPrint(shell::kMainWindow, kPackedBlankColumn, kPackedRow, shell::kMainAttribute,
                std::string(kPackedBlankCount, ' '));
  kit_.WinPrint(shell::kMainWindow, kPackedColumn, kPackedRow, shell::kMainAttribute, text);
  shell_.machine().console.Error(text);
  status_ = shell::kExitStopped;
  return false;
}

bool Mix::ReplaceTarget() {
  const std::string& name = names_.target;
  if (kit_.FileExists(name) == kit::kExistsFile) {
    fileio::FileDelete(name);
    if (fileio::FileFailed()) return Refuse("delete", name, fileio::FileError());
  }
  fileio::FileCreate(name);
  if (fileio::FileFailed()) return Refuse("create", name, fileio::FileError());
  target_ = fileio::FileOpen(name);
  if (target_ == fileio::kNoFile) return Fail("open", name, fileio::FileError());
  return true;
}

bool Mix::MixChunks(int chunk_count, float mix_factor) {
  std::vector<uint8_t> block_1(kBlockSize, voc::kSilenceByte);
  std::vector<uint8_t> block_2(kBlockSize, voc::kSilenceByte);
  std::vector<uint8_t> mixed(kBlockSize);
  for (int done = 0; done < chunk_count;) {
    const int chunks = std::min(kChunksPerBlock, chunk_count - done);
    const size_t bytes = static_cast<size_t>(chunks) * kMixChunkSize;
    const std::span<uint8_t> part_1 = std::span(block_1).first(bytes);
    const std::span<uint8_t> part_2 = std::span(block_2).first(bytes);
    const std::span<uint8_t> out = std::span(mixed).first(bytes);
    if (!Read(sources_[0], part_1) || !Read(sources_[1], part_2)) return false;
    MixChunk(part_1, part_2, mix_factor, out);
    if (!Write(out)) return false;
    for (int chunk = 0; chunk < chunks; ++chunk) ShowProgress(kMixChunkSize);
    done += chunks;
  }
  return true;
}

bool Mix::CopyRest() {
  Source& longer = sources_[longer_];
  std::vector<uint8_t> block;
  int32_t rest = longer.size - progress_count_;
  while (rest > 0) {
    block.assign(std::min(rest, kBlockSize), voc::kSilenceByte);
    if (!Read(longer, block) || !Write(block)) return false;
    // The pieces of up to 4096 bytes that the block holds, counted one by one.
    const int32_t length = static_cast<int32_t>(block.size());
    for (int32_t counted = 0; counted < length; counted += kMixChunkSize) {
      ShowProgress(std::min(length - counted, int32_t{kMixChunkSize}));
    }
    rest -= length;
  }
  return true;
}

bool Mix::Read(Source& source, std::span<uint8_t> buffer) {
  fileio::FileRead(source.handle, buffer);
  if (FailedBeyondShortRead()) return Fail("read", source.name, fileio::FileError());
  return true;
}

bool Mix::Write(std::span<const uint8_t> buffer) {
  fileio::FileWrite(target_, buffer);
  if (fileio::FileFailed()) return Fail("write", names_.target, fileio::FileError());
  return true;
}

void Mix::ShowProgress(int32_t added) {
  progress_count_ += added;
  kit_.WinPrint(shell::kMainWindow, kProgressColumn, kProgressRow, shell::kMainAttribute,
                std::string(kProgressLabel) + shell::DecimalText(progress_count_));
}

void Mix::CloseTarget() {
  if (target_ != fileio::kNoFile) fileio::FileClose(target_);
  target_ = fileio::kNoFile;
}

bool Mix::Refuse(std::string_view what, std::string_view name, int error) {
  shell_.ShowError(shell::FailureText(what, name, error));
  status_ = shell::kExitFailed;
  return false;
}

bool Mix::Fail(std::string_view what, std::string_view name, int error) {
  const std::string text = shell::FailureText(what, name, error);
  CloseTarget();
  if (fileio::KindOfName(names_.target) == fileio::NameKind::kFile) {
    fileio::FileDelete(names_.target);
  }
  shell_.ShowError(text);
  status_ = shell::kExitFailed;
  return false;
}

}  // namespace

int RunMix(shell::ConverterShell& shell, const BlendNames& names, float mix_factor) {
  Mix mix(shell, names);
  return mix.Run(mix_factor);
}

}  // namespace blend
