#include "common/shell/source_file.h"

#include <unistd.h>

#include "common/fileio/standard_input.h"
#include "common/shell/shell.h"

namespace shell {

SourceFile::SourceFile(ConverterShell& shell, std::string name)
    : shell_(shell), name_(std::move(name)) {}

int SourceFile::OpenFile(std::string_view* step) {
  if (name_ != kStandardStream) return source_.Open(name_, step);
  *step = "read";
  // A stream that is no VOC file is refused once its first bytes show it.
  const fileio::FileHandle copy =
      fileio::CopyStandardInput(voc::kVocStart, &copy_failed_in_folder_);
  if (copy == fileio::kNoFile) return fileio::FileError();
  return source_.Adopt(copy);
}

bool SourceFile::Open() {
  if (name_ == kStandardStream) {
    if (!shell_.plain_tool()) {
      return Refuse({"standard input (", name_,
                     ") can be a source only with a setting given as an option, or --batch"});
    }
    if (isatty(STDIN_FILENO) != 0)
      return Refuse({"will not read sound from a terminal (", name_, ")"});
  }
  std::string_view step;
  if (const int error = OpenFile(&step); error != 0) {
    const NamedText failure = FailureText(step, name_, error);
    return Fail(copy_failed_in_folder_ ? fileio::InTemporaryFolder(failure) : failure);
  }
  id_ = fileio::FileId{source_.stamp().device, source_.stamp().inode};
  if (source_.too_large()) {
    return Refuse(
        {"", name_,
         " is too large to be a VOC file (" + std::to_string(source_.size()) + " bytes)."});
  }
  const voc::SourceCheck check = source_.Examine(source_.size());
  switch (check.verdict) {
    case voc::SourceCheck::Verdict::kReadable:
      return true;
    case voc::SourceCheck::Verdict::kNotVoc:
      return Refuse({"", name_, " is not a VOC file."});
    case voc::SourceCheck::Verdict::kUnsupported:
      return Refuse({"", name_, " " + check.Told() + "."});
    case voc::SourceCheck::Verdict::kReadFailed:
      break;
  }
  if (check.error == fileio::kShortRead) return Fail(Changed());
  return Fail(FailureText("read", name_, check.error));
}

bool SourceFile::Read(std::span<uint8_t> buffer) {
  if (!ReadAt(position_, buffer)) return false;
  position_ += static_cast<int64_t>(buffer.size());
  return true;
}

bool SourceFile::ReadAt(int64_t offset, std::span<uint8_t> buffer) {
  const voc::Source::Outcome outcome = source_.Read(offset, buffer);
  switch (outcome.result) {
    case voc::SourceView::ReadResult::kOk:
      return true;
    case voc::SourceView::ReadResult::kShort:
      return Fail(Changed());
    case voc::SourceView::ReadResult::kFailed:
      break;
  }
  return Fail(FailureText("read", name_, outcome.error));
}

bool SourceFile::Unchanged() {
  int error = 0;
  switch (source_.StillAsOpened(&error)) {
    case voc::Source::Sameness::kSame:
      return true;
    case voc::Source::Sameness::kChanged:
      return Fail(Changed());
    case voc::Source::Sameness::kFailed:
      break;
  }
  return Fail(FailureText("read", name_, error));
}

void SourceFile::Close() { source_.Close(); }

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
