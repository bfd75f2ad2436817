/*
 * Holds one open source file and reads it through a view that can present a merged chain as a
 * single block. Opening takes a stamp of the file, which a later check compares with a fresh one.
 * Examine fills the view that the reads go through.
 */
#include "common/voc/source.h"

#include <algorithm>

namespace voc {
namespace {

Source::Outcome OutcomeOf(SourceView::ReadResult result) {
  return {result, result == SourceView::ReadResult::kFailed ? fileio::FileError() : 0};
}

}  // namespace

int Source::Open(std::string_view name, std::string_view* step) {
  Close();
  *step = "open";
  const fileio::FileHandle handle = fileio::FileOpen(name, fileio::Access::kRead);
  if (handle == fileio::kNoFile) return fileio::FileError();
  *step = "read";
  return Adopt(handle);
}

// Takes over the handle: whatever was held is closed first, and the new one is closed too if its
// stamp can't be had.
int Source::Adopt(fileio::FileHandle handle) {
  Close();
  handle_ = handle;
  const std::optional<fileio::FileStamp> stamp = fileio::StampOfHandle(handle_);
  if (stamp) {
    stamp_ = *stamp;
    return 0;
  }
  // Fetched before Close, whose own file call could replace the error number.
  const int error = fileio::FileError();
  Close();
  return error;
}

void Source::Close() {
  if (handle_ != fileio::kNoFile) fileio::FileClose(handle_);
  handle_ = fileio::kNoFile;
}

SourceCheck Source::Examine(int64_t size) {
  return SourceView::Examine(handle_, std::min(size, file_length()), &view_);
}

Source::Outcome Source::Read(int64_t offset, std::span<uint8_t> buffer) {
  // The prefix of a merged chain is the one it stands for, not the file's own bytes.
  if (view_.merged() && offset < kPrefixSize && !buffer.empty()) {
    // With a 32-byte prefix, 10 bytes asked for at offset 30 take 2 from the prefix and 8 from the
    // view at 32.
    const auto head = static_cast<size_t>(
        std::min<int64_t>(kPrefixSize - offset, static_cast<int64_t>(buffer.size())));
    std::copy_n(view_.prefix().begin() + offset, head, buffer.begin());
    return OutcomeOf(view_.Read(kPrefixSize, buffer.subspan(head)));
  }
  return OutcomeOf(view_.Read(offset, buffer));
}

Source::Outcome Source::ReadUpTo(int64_t offset, std::span<uint8_t> buffer) {
  // An offset past the end gives no room rather than a negative count.
  const int64_t room = std::max<int64_t>(0, length() - offset);
  if (static_cast<int64_t>(buffer.size()) <= room) return Read(offset, buffer);
  const Outcome outcome = Read(offset, buffer.first(static_cast<size_t>(room)));
  if (outcome.result != SourceView::ReadResult::kOk) return outcome;
  // The bytes that exist were read, yet the result is short: at offset 90 of 100, a 20-byte buffer
  // gets 10.
  return {SourceView::ReadResult::kShort, 0};
}

Source::Sameness Source::StillAsOpened(int* error) const {
  const std::optional<fileio::FileStamp> now = fileio::StampOfHandle(handle_);
  if (!now) {
    *error = fileio::FileError();
    return Sameness::kFailed;
  }
  return *now == stamp_ ? Sameness::kSame : Sameness::kChanged;
}

}  // namespace voc
