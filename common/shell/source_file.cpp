#include "common/shell/source_file.h"

#include "common/shell/shell.h"

namespace shell {

SourceFile::SourceFile(ConverterShell& shell, const std::string& name)
    : shell_(shell), name_(name) {}

SourceFile::~SourceFile() { Close(); }

bool SourceFile::Open() {
  handle_ = fileio::FileOpen(name_, fileio::Access::kRead);
  if (handle_ == fileio::kNoFile) return Fail(FailureText("open", name_, fileio::FileError()));
  id_ = fileio::IdOfHandle(handle_);
  if (!id_) return Fail(FailureText("read", name_, fileio::FileError()));
  const int32_t size = fileio::FileLength(handle_);
  if (size < 0) return Fail(FailureText("read", name_, fileio::FileError()));
  const voc::SourceCheck check = voc::SourceView::Examine(handle_, size, &view_);
  switch (check.verdict) {
    case voc::SourceCheck::Verdict::kReadable:
      return true;
    case voc::SourceCheck::Verdict::kNotVoc:
      return Refuse({"", name_, " is not a VOC file."});
    case voc::SourceCheck::Verdict::kUnsupported:
      return Refuse(
          {"", name_, " holds sound this program cannot convert (" + check.detail + ")."});
    case voc::SourceCheck::Verdict::kReadFailed:
      break;
  }
  if (fileio::FileError() == fileio::kShortRead) return Fail(Changed());
  return Fail(FailureText("read", name_, fileio::FileError()));
}

bool SourceFile::Read(std::span<uint8_t> buffer) {
  if (!ReadAt(position_, buffer)) return false;
  position_ += static_cast<int64_t>(buffer.size());
  return true;
}

bool SourceFile::ReadAt(int64_t offset, std::span<uint8_t> buffer) {
  switch (view_.Read(offset, buffer)) {
    case voc::SourceView::ReadResult::kOk:
      return true;
    case voc::SourceView::ReadResult::kShort:
      return Fail(Changed());
    case voc::SourceView::ReadResult::kFailed:
      break;
  }
  return Fail(FailureText("read", name_, fileio::FileError()));
}

void SourceFile::Close() {
  if (handle_ != fileio::kNoFile) fileio::FileClose(handle_);
  handle_ = fileio::kNoFile;
}

NamedText SourceFile::Changed() const { return {"", name_, " changed while it was read"}; }

bool SourceFile::Refuse(const NamedText& text) {
  shell_.ShowError(text);
  exit_status_ = kExitStopped;
  return false;
}

bool SourceFile::Fail(const NamedText& text) {
  shell_.ShowError(text);
  exit_status_ = kExitFailed;
  return false;
}

}  // namespace shell
