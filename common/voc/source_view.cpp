#include "common/voc/source_view.h"

#include <algorithm>

namespace voc {

SourceCheck SourceView::Examine(fileio::FileHandle source, int64_t size, SourceView* view) {
  view->source_ = source;
  view->length_ = size;
  view->prefix_.fill(kSilenceByte);
  fileio::FileSeek(source, 0);
  fileio::FileRead(source, view->prefix_);
  if (fileio::FileFailed() && fileio::FileError() != fileio::kShortRead) {
    return {SourceCheck::Verdict::kReadFailed, ""};
  }
  static constexpr uint8_t kCreat[] = {'C', 'r', 'e', 'a', 't'};
  if (size < 5 || !std::equal(std::begin(kCreat), std::end(kCreat), view->prefix_.begin())) {
    return {SourceCheck::Verdict::kNotVoc, ""};
  }
  return {};
}

SourceView::ReadResult SourceView::Read(int64_t offset, std::span<uint8_t> buffer) {
  fileio::FileSeek(source_, static_cast<int32_t>(offset));
  if (fileio::FileFailed()) return ReadResult::kFailed;
  fileio::FileRead(source_, buffer);
  if (fileio::FileError() == fileio::kShortRead) return ReadResult::kShort;
  return fileio::FileFailed() ? ReadResult::kFailed : ReadResult::kOk;
}

}  // namespace voc
