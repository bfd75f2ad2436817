#include "common/shell/target_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/text/shown_name.h"
#include "common/voc/voc.h"

namespace shell {
namespace {

// The target name that stands for standard output.
constexpr std::string_view kStandardOutputName = "-";

// What an existing entry that is not a regular file is, for the refusal.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

TargetFile::TargetFile(ConverterShell& shell, std::string name)
    : shell_(shell), name_(std::move(name)) {}

TargetFile::~TargetFile() { Discard(); }

const std::string& TargetFile::name() const {
  static const std::string kStandardOutput = "standard output";
  return name_ == kStandardOutputName ? kStandardOutput : name_;
}

bool TargetFile::Check(std::span<const std::optional<fileio::FileId>> sources) {
  if (name_ == kStandardOutputName) return CheckStandardOutput(sources);
  // Looked up once: the file replaced is the entry found now, whatever comes later. Its
  // folders are found as sources are; the name itself is taken as it is spelled.
  const fileio::NameLookup lookup = fileio::LookUpTarget(name_);
  if (lookup.status == fileio::NameLookup::Status::kAmbiguous) {
    return Refuse(AmbiguousText(name_, lookup.candidates));
  }
  if (lookup.status == fileio::NameLookup::Status::kNoDirectory) {
    return Refuse(FailureText("create", name_, fileio::kPathNotFound, ENOENT), kExitFailed);
  }
  if (!file_.Find(lookup.path)) {
    if (file_.find_errno() == ELOOP) {
      return Refuse({"Cannot create ", name_, ": its symbolic links go round in a loop"},
                    kExitFailed);
    }
    return RefuseName(fileio::FileError(), /*exists=*/false);
  }
  const std::optional<fileio::ReplacingFile::Found>& found = file_.found();
  for (const auto& source : sources) {
    if (found && source && found->id == *source) {
      ShowRefusal("Source and target are the same file.");
      return false;
    }
  }
  if (found && !S_ISREG(found->mode)) {
    return Refuse({"Cannot write ", name_, std::string(": it is ") + KindOf(found->mode) + "."});
  }
  if (!file_.Admit()) return RefuseName(fileio::FileError(), found.has_value());
  return true;
}

bool TargetFile::RefuseName(int error, bool exists) {
  if (error == fileio::kBadName) {
    return Refuse({"Cannot create ", name_, ": the name is longer than its folder takes"},
                  kExitFailed);
  }
  return Refuse(FailureText(exists ? "replace" : "create", name_, error), kExitFailed);
}

bool TargetFile::CheckStandardOutput(std::span<const std::optional<fileio::FileId>> sources) {
  if (!shell_.plain_tool()) {
    ShowRefusal(
        "\"-\" names standard output only for a run with a setting option or --batch; see "
        "--help");
    return false;
  }
  switch (file_.ToStandardOutput()) {
    case fileio::ReplacingFile::Output::kReady:
      if (OutputIsASource(sources)) {
        ShowRefusal("Source and target are the same file.");
        return false;
      }
      return true;
    case fileio::ReplacingFile::Output::kClosed:
      return Refuse(FailureText("write", name(), fileio::kBadHandle, EBADF), kExitFailed);
    case fileio::ReplacingFile::Output::kTerminal:
      ShowRefusal("will not write sound to a terminal");
      return false;
  }
  return false;
}

bool TargetFile::OutputIsASource(std::span<const std::optional<fileio::FileId>> sources) const {
  struct stat output;
  if (fstat(STDOUT_FILENO, &output) != 0) return false;
  const fileio::FileId id = fileio::IdOf(output);
  for (const auto& source : sources) {
    if (source && *source == id) return true;
  }
  // Standard input was copied before the check, but it is the same file all the same: a
  // source "-" as well as the target.
  const std::vector<std::string>& names = shell_.options().names;
  struct stat input;
  return std::count(names.begin(), names.end(), kStandardOutputName) > 1 &&
         fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) && fileio::IdOf(input) == id;
}

bool TargetFile::CheckLength(int64_t target_length) {
  const int64_t on_disk = voc::ChainLength(target_length);
  if (on_disk > fileio::kLargestFile) {
    ShowRefusal("Target too large for a VOC file (" + std::to_string(on_disk) + " bytes; at most " +
                std::to_string(fileio::kLargestFile) + ").");
    return false;
  }
  continuations_ = voc::ContinuationCount(target_length);
  return true;
}

bool TargetFile::Create() {
  handle_ = file_.Create();
  if (handle_ == fileio::kNoFile) return FailInFolder("create", fileio::FileError());
  return true;
}

bool TargetFile::FailInFolder(std::string_view what, int error) {
  const NamedText failure = FailureText(what, name(), error);
  return Fail(file_.in_temporary_folder() ? fileio::InTemporaryFolder(failure) : failure);
}

bool TargetFile::Write(std::span<const uint8_t> bytes) {
  batch_.Add(bytes);
  for (auto ready = batch_.Ready(); !ready.empty(); ready = batch_.Ready()) {
    if (!WriteOut(ready, batch_.start_offset())) return false;
    batch_.Written(ready.size());
  }
  return true;
}

bool TargetFile::WriteOut(std::span<const uint8_t> bytes, int64_t offset) {
  const auto put = [this](std::span<const uint8_t> piece) {
    fileio::FileWrite(handle_, piece);
    return fileio::FileFailed() == 0 || FailInFolder("write", fileio::FileError());
  };
  while (!bytes.empty()) {
    const int64_t head = voc::ContinuationStart(heads_written_);
    const auto before = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(bytes.size()), std::max<int64_t>(0, head - offset)));
    if (before > 0) {
      if (!put(bytes.first(before))) return false;
      bytes = bytes.subspan(before);
      offset += static_cast<int64_t>(before);
    }
    if (bytes.empty()) break;
    if (heads_written_ < continuations_ && offset == head && head < terminator_offset_) {
      if (!put(voc::ContinuationHead())) return false;
      ++heads_written_;
      continue;
    }
    // No more heads: the rest goes as it is.
    return put(bytes);
  }
  return true;
}

bool TargetFile::Flush() {
  const auto waiting = batch_.All();
  if (waiting.empty()) return true;
  const bool written = WriteOut(waiting, batch_.start_offset());
  batch_.Clear();
  return written;
}

bool TargetFile::WriteTerminator() {
  const uint8_t terminator = 0;
  terminator_offset_ = batch_.end_offset();
  return Write(std::span(&terminator, 1));
}

bool TargetFile::Keep(bool patch, std::optional<uint8_t> new_time_constant) {
  if (!Flush()) return false;
  if (heads_written_ > 0) {
    // A chain: its heads carry the lengths, whatever the source's prefix said.
    const int64_t last = heads_written_ - 1;
    const int64_t last_samples = batch_.end_offset() - 1 - voc::ContinuationStart(last);
    const int error = voc::PatchChain(handle_, last, last_samples, new_time_constant);
    if (error != 0) return Fail("update", name(), error);
  } else if (patch) {
    const int error = voc::PatchBlockLength(handle_, new_time_constant);
    if (error != 0) return Fail("update", name(), error);
  }
  handle_ = fileio::kNoFile;
  if (file_.Commit()) return true;
  const int error = fileio::FileError();
  if (file_.interrupted()) {
    Discard();
    shell_.TellStop({"interrupted; ", name(),
                     " got " + std::to_string(file_.copied()) + " of " +
                         std::to_string(file_.length()) + " bytes"});
    exit_status_ = kExitFailed;
    return false;
  }
  if (file_.failed_errno() == EPIPE) {
    return Fail(NamedText{"Cannot write ", name(), ": nothing reads it any more"});
  }
  if (file_.incomplete() && !file_.kept_as().empty()) {
    // Rewritten in place and cut short: the earlier sound is gone, the new one is whole
    // under a name of its own.
    return Fail(NamedText{
        "", name(),
        " is incomplete; the whole new file is kept as " + text::EscapedName(file_.kept_as())});
  }
  if (file_.incomplete()) {
    // Rewritten in place and cut short: the earlier sound is gone as well.
    NamedText text = FailureText(file_.failed_step(), name(), error);
    text.Append("; the file is incomplete");
    return Fail(text);
  }
  return Fail(file_.failed_step(), name(), error);
}

bool TargetFile::had_file() const {
  const auto& found = file_.found();
  return found && S_ISREG(found->mode);
}

void TargetFile::Discard() {
  batch_.Clear();
  handle_ = fileio::kNoFile;
  file_.Discard();
}

bool TargetFile::Fail(std::string_view what, std::string_view file, int error) {
  return Fail(FailureText(what, file, error));
}

bool TargetFile::Fail(const NamedText& text) {
  Discard();
  shell_.ShowError(text);
  exit_status_ = kExitFailed;
  return false;
}

bool TargetFile::Refuse(const NamedText& text, int status) {
  shell_.ShowError(text);
  exit_status_ = status;
  return false;
}

void TargetFile::ShowRefusal(std::string_view text, int status) {
  shell_.ShowError(text);
  exit_status_ = status;
}

}  // namespace shell
