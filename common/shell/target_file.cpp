#include "common/shell/target_file.h"

#include <sys/stat.h>

#include "common/shell/command_line.h"
#include "common/shell/shown_name.h"
#include "common/voc/voc.h"

namespace shell {
namespace {

// Bytes gathered before one write: a few chunks, a fraction of the system calls.
constexpr size_t kBatchBytes = 128 * 1024;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// What an existing entry that is not a regular file is, for the refusal.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

TargetFile::TargetFile(ConverterShell& shell, const std::string& name)
    : shell_(shell), name_(name) {}

TargetFile::~TargetFile() { Discard(); }

bool TargetFile::Check(std::span<const std::optional<fileio::FileId>> sources) {
  // Looked up once: the file replaced is the entry found now, whatever comes later.
  const fileio::NameLookup lookup = fileio::LookUpName(name_);
  if (lookup.status == fileio::NameLookup::Status::kAmbiguous) {
    return Refuse(AmbiguousText(name_, lookup.candidates));
  }
  path_ = lookup.path;
  const std::optional<fileio::FileInfo> info = fileio::InfoOfPath(path_);
  for (const auto& source : sources) {
    if (info && source && info->id == *source) {
      ShowRefusal("Source and target are the same file.");
      return false;
    }
  }
  if (lookup.status != fileio::NameLookup::Status::kFound || !info) return true;  // a new file
  if (!S_ISREG(info->mode)) {
    return Refuse({"Cannot write ", name_, std::string(": it is ") + KindOf(info->mode) + "."});
  }
  // The read-only attribute: the file is kept, as DOS kept it, whoever runs the program.
  if ((info->mode & kAnyWrite) == 0) {
    return Refuse(FailureText("replace", name_, fileio::kAccessDenied), kExitFailed);
  }
  return true;
}

bool TargetFile::CheckLength(int64_t target_length) {
  if (voc::LengthFits(target_length)) return true;
  ShowRefusal("Target too long for one VOC block (" + std::to_string(target_length) + " bytes).");
  return false;
}

bool TargetFile::Create() {
  handle_ = fileio::FileCreateBeside(path_, &temporary_);
  if (handle_ == fileio::kNoFile) return Fail("create", name_, fileio::FileError());
  pending_.reserve(kBatchBytes + 65536);
  return true;
}

bool TargetFile::Write(std::span<const uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  size_ += static_cast<int64_t>(bytes.size());
  return pending_.size() < kBatchBytes || Flush();
}

bool TargetFile::Flush() {
  if (pending_.empty()) return true;
  fileio::FileWrite(handle_, pending_);
  pending_.clear();
  if (fileio::FileFailed()) return Fail("write", name_, fileio::FileError());
  return true;
}

bool TargetFile::WriteTerminator() {
  const uint8_t terminator = 0;
  return Write(std::span(&terminator, 1));
}

bool TargetFile::Keep(bool patch, std::optional<uint8_t> new_time_constant) {
  if (!Flush()) return false;
  if (patch) {
    const int error = voc::PatchBlockLength(handle_, new_time_constant);
    if (error != 0) return Fail("update", name_, error);
  }
  fileio::FileClose(handle_);
  handle_ = fileio::kNoFile;
  if (fileio::FileFailed()) return Fail("close", name_, fileio::FileError());
  fileio::FileRename(temporary_, path_);
  if (fileio::FileFailed()) return Fail("replace", name_, fileio::FileError());
  temporary_.clear();
  return true;
}

void TargetFile::Discard() {
  pending_.clear();
  if (handle_ != fileio::kNoFile) fileio::FileClose(handle_);
  handle_ = fileio::kNoFile;
  if (!temporary_.empty()) fileio::FileDiscard(temporary_);
  temporary_.clear();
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

void TargetFile::ShowRefusal(std::string_view text) {
  shell_.ShowError(text);
  exit_status_ = kExitStopped;
}

}  // namespace shell
