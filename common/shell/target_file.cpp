#include "common/shell/target_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/text/shown_name.h"
#include "common/voc/voc.h"

namespace shell {
namespace {

// Looks at a target that other runs keep replacing meanwhile, before it is refused.
constexpr int kMostLooks = 3;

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

// Runs after a successful Keep() as well, so file_.Discard() must leave a committed file alone.
TargetFile::~TargetFile() { Discard(); }

const std::string& TargetFile::name() const {
  static const std::string kStandardOutput = "standard output";
  return fileio::IsStandardStream(name_) ? kStandardOutput : name_;
}

bool TargetFile::Check(std::span<const std::optional<fileio::FileId>> sources) {
  if (fileio::IsStandardStream(name_)) return CheckStandardOutput(sources);
  // Looked up once: the file replaced is the entry found now, whatever comes later. Its
  // folders are found as sources are; the name itself is taken as it is spelled.
  const fileio::NameLookup lookup = fileio::LookUpTarget(name_);
  if (lookup.status == fileio::NameLookup::Status::kAmbiguous) {
    return Refuse(AmbiguousText(name_, lookup.candidates));
  }
  if (lookup.status == fileio::NameLookup::Status::kNoDirectory) {
    return Refuse(FailureText("create", name_, fileio::kPathNotFound, ENOENT), kExitFailed);
  }
  return LookAt(lookup.path, sources, 1);
}

bool TargetFile::LookAt(const std::string& path,
                        std::span<const std::optional<fileio::FileId>> sources, int looks) {
  if (const fileio::FileStatus status = file_.Find(path); !status.ok()) {
    if (status.system_error == ELOOP) {
      return Refuse({"Cannot create ", name_, ": its symbolic links go round in a loop"},
                    kExitFailed);
    }
    return RefuseName(status, /*exists=*/false);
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
  if (const fileio::FileStatus status = file_.Admit(); !status.ok()) {
    // Another run replaced the target between the look and the open: look again, as the
    // new file is the one to replace now.
    if (file_.changed_after_look() && looks < kMostLooks) {
      return LookAt(path, sources, looks + 1);
    }
    return RefuseName(status, found.has_value());
  }
  return true;
}

bool TargetFile::RefuseName(const fileio::FileStatus& status, bool exists) {
  if (status.number == fileio::kBadName) {
    return Refuse({"Cannot create ", name_, ": the name is longer than its folder takes"},
                  kExitFailed);
  }
  return Refuse(FailureText(exists ? "replace" : "create", name_, status), kExitFailed);
}

bool TargetFile::CheckStandardOutput(std::span<const std::optional<fileio::FileId>> sources) {
  if (!shell_.plain_tool()) {
    ShowRefusal(
        "\"-\" names standard output only for a run with a setting option or --batch; see "
        "--help");
    return false;
  }
  switch (file_.ToStandardOutput()) {
    case fileio::StandardStream::State::kReady:
      if (OutputIsASource(sources)) {
        ShowRefusal("Source and target are the same file.");
        return false;
      }
      return true;
    case fileio::StandardStream::State::kClosed:
      return Refuse(FailureText("write", name(), fileio::kBadHandle, EBADF), kExitFailed);
    case fileio::StandardStream::State::kTerminal:
      ShowRefusal("will not write sound to a terminal");
      return false;
  }
  return false;
}

bool TargetFile::OutputIsASource(std::span<const std::optional<fileio::FileId>> sources) const {
  const fileio::StandardStream output = fileio::StandardStream::Output();
  if (output.IsOneOf(sources)) return true;
  // Standard input was copied before the check, but it is the same file all the same: a
  // source "-" as well as the target.
  const std::vector<std::string>& names = shell_.options().names;
  return std::count(names.begin(), names.end(), fileio::kStandardStreamName) > 1 &&
         fileio::StandardStream::Input().SameRegularFile(output);
}

bool TargetFile::CheckLength(int64_t target_length) {
  const int64_t on_disk = voc::ChainLength(target_length);
  if (on_disk > fileio::kLargestFile) {
    ShowRefusal("Target too large for a VOC file (" + std::to_string(on_disk) + " bytes; at most " +
                std::to_string(fileio::kLargestFile) + ").");
    return false;
  }
  continuations_ = voc::ContinuationCount(target_length);
  write_behind_ = target_length > kWriteBehindLength;
  length_on_disk_ = on_disk;
  return true;
}

bool TargetFile::Create() {
  const fileio::FileResult<fileio::FileHandle> created = file_.Create();
  handle_ = created.value;
  if (!created.ok()) return FailInFolder(FailureText("create", name(), created.status));
  if (!write_behind_) return true;
  // A long target's blocks are taken at once, not write by write: by the writing thread
  // while this one reads the first batch. Where no thread can be made, the writes stay on
  // this one.
  const auto expect = [this] { file_.ExpectLength(length_on_disk_); };
  if (!behind_.Start(
          [this](std::span<const uint8_t> bytes, int64_t offset) { return Put(bytes, offset); },
          expect)) {
    expect();
  }
  return true;
}

bool TargetFile::FailInFolder(const NamedText& failure) {
  return Fail(file_.in_temporary_folder() ? fileio::InTemporaryFolder(failure) : failure);
}

bool TargetFile::Write(std::span<const uint8_t> bytes) {
  batch_.Add(bytes);
  for (auto ready = batch_.Ready(); !ready.empty(); ready = batch_.Ready()) {
    if (behind_.running()) {
      // A buffer written before takes the rest.
      if (!Settle(kBatchesInHand - 1)) return false;
      const int64_t offset = batch_.start_offset();
      behind_.Hand(batch_.HandOff(), offset);
      continue;
    }
    if (!WriteOut(ready, batch_.start_offset())) return false;
    batch_.Written(ready.size());
  }
  return true;
}

bool TargetFile::Settle(size_t left) {
  if (!behind_.running()) return true;
  size_t in_hand = 0;
  const fileio::FileStatus written = behind_.Wait(left, &in_hand);
  batch_.Reuse(in_hand);
  return written.ok() || FailInFolder(FailureText("write", name(), written));
}

bool TargetFile::WriteOut(std::span<const uint8_t> bytes, int64_t offset) {
  const fileio::FileStatus written = Put(bytes, offset);
  return written.ok() || FailInFolder(FailureText("write", name(), written));
}

fileio::FileStatus TargetFile::Put(std::span<const uint8_t> bytes, int64_t offset) {
  fileio::FileStatus written;
  const auto put = [this, &written](std::span<const uint8_t> piece) {
    fileio::FileWrite(handle_, piece);
    written = {fileio::FileError(), fileio::FileSystemError()};
    return written.ok();
  };
  while (!bytes.empty()) {
    const int64_t head = voc::ContinuationStart(heads_written_);
    const auto before = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(bytes.size()), std::max<int64_t>(0, head - offset)));
    if (before > 0) {
      if (!put(bytes.first(before))) return written;
      bytes = bytes.subspan(before);
      offset += static_cast<int64_t>(before);
    }
    if (bytes.empty()) break;
    if (heads_written_ < continuations_ && offset == head && head < terminator_offset_) {
      if (!put(voc::ContinuationHead())) return written;
      ++heads_written_;
      continue;
    }
    // No more heads: the rest goes as it is.
    put(bytes);
    return written;
  }
  return written;
}

bool TargetFile::Flush() {
  if (!Settle()) return false;
  const auto waiting = batch_.All();
  if (waiting.empty()) return true;
  const bool written = WriteOut(waiting, batch_.start_offset());
  batch_.Clear();
  return written;
}

bool TargetFile::WriteTerminator() {
  // The writing thread looks at the terminator's offset: it has no batch in hand now.
  if (!Settle()) return false;
  const uint8_t terminator = 0;
  terminator_offset_ = batch_.end_offset();
  return Write(std::span(&terminator, 1));
}

bool TargetFile::Keep(bool patch, std::optional<uint8_t> new_time_constant) {
  if (!Flush()) return false;
  behind_.Stop();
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
  const fileio::FileStatus status = file_.Commit();
  if (status.ok()) return true;
  if (file_.interrupted()) {
    Discard();
    shell_.TellStop({"interrupted; ", name(),
                     " got " + std::to_string(file_.copied()) + " of " +
                         std::to_string(file_.length()) + " bytes"});
    exit_status_ = kExitFailed;
    return false;
  }
  if (status.system_error == EPIPE) {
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
    NamedText text = FailureText(file_.failed_step(), name(), status);
    text.Append("; the file is incomplete");
    return Fail(text);
  }
  return Fail(FailureText(file_.failed_step(), name(), status));
}

// False for a new name, and for an entry that Check() refused because it is no regular file.
bool TargetFile::had_file() const {
  const auto& found = file_.found();
  return found && S_ISREG(found->mode);
}

void TargetFile::Discard() {
  behind_.Stop();  // no write is made after this: the one under way ends, the rest is dropped
  batch_.Clear();
  handle_ = fileio::kNoFile;
  file_.Discard();
}

bool TargetFile::Fail(std::string_view what, std::string_view file, int error) {
  return Fail(FailureText(what, file, error));
}

bool TargetFile::Fail(const NamedText& text) {
  // Callers pass the error number or finished text in, so it was taken before this cleanup could
  // alter the last file error.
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
