/*
 * Opens a sound source by name or from a copy of standard input, examines it as VOC and then
 * serves its bytes. Open comes first, since the reads and the check for changes all work on the
 * source it leaves in source_. Read goes through ReadAt and alone moves position_. Problems end in
 * Refuse or Fail, which show the message, set the exit status and return false, so a caller can
 * return their result directly.
 */
#include "common/shell/source_file.h"

#include "common/fileio/standard_stream.h"
#include "common/shell/shell.h"
#include "pc/stop_signal.h"

namespace shell {

SourceFile::SourceFile(ConverterShell& shell, std::string name)
    : shell_(shell), name_(std::move(name)) {}

std::optional<NamedText> SourceFile::OpenFile() {
  if (!fileio::IsStandardStream(name_)) {
    std::string_view step;
    const int error = source_.Open(name_, &step);
    if (error == 0) return std::nullopt;
    return FailureText(step, name_, error);
  }
  // A stream that is no VOC file is refused once its first bytes show it.
  const fileio::StandardInputCopy copy = fileio::StandardStream::Input().CopyIn(voc::kVocStart);
  if (!copy.status.ok()) {
    const NamedText failure = FailureText("read", name_, copy.status);
    // The folder is named only when the copy reports the trouble there; a read error of standard
    // input itself keeps the plain text.
    return copy.in_temporary_folder ? fileio::InTemporaryFolder(failure) : failure;
  }
  const int error = source_.Adopt(copy.handle);
  if (error == 0) return std::nullopt;
  return FailureText("read", name_, error);
}

bool SourceFile::Open() {
  if (fileio::IsStandardStream(name_)) {
    if (!shell_.plain_tool()) {
      return Refuse({"standard input (", name_,
                     ") can be a source only with a setting given as an option, or --batch"});
    }
    // Checked before OpenFile, whose CopyIn would otherwise wait for typed input.
    if (fileio::StandardStream::Input().Check() == fileio::StandardStream::State::kTerminal)
      return Refuse({"will not read sound from a terminal (", name_, ")"});
  }
  if (const std::optional<NamedText> failure = OpenFile()) {
    // A stop that cut the opening short (a wait for standard input) is told as the run
    // ends, as one outside a run is.
    if (pc::PendingStopSignal() != 0) {
      // Set directly, as Fail would also show a message here.
      exit_status_ = kExitFailed;
      return false;
    }
    return Fail(*failure);
  }
  // Taken from the opened source, not looked up again by name, and set before the checks below, so
  // it is there even when they refuse.
  id_ = fileio::FileId{source_.stamp().device, source_.stamp().inode};
  if (source_.too_large()) {
    return Refuse(
        {"", name_,
         " is too large to be a VOC file (" + std::to_string(source_.file_length()) + " bytes)."});
  }
  const voc::SourceCheck check = source_.Examine(source_.file_length());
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
  // Bytes that run out during the examination mean the file no longer has the length found at
  // opening.
  if (check.error == fileio::kShortRead) return Fail(Changed());
  return Fail(FailureText("read", name_, check.error));
}

bool SourceFile::Read(std::span<uint8_t> buffer) {
  if (!ReadAt(position_, buffer)) return false;
  // Moves only after a full read: from 32, a 64-byte buffer leads to 96, while a failed read
  // leaves the position alone.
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
