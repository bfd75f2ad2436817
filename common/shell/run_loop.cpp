#include "common/shell/run_loop.h"

#include <algorithm>

#include "common/shell/command_line.h"

namespace shell {
namespace {

constexpr std::string_view kKeepQuestion = "Keep File? (Y/N)   ";
constexpr std::string_view kFileDeleted = "File Deleted.   ";

bool FailedBeyondShortRead() {
  const int error = fileio::FileError();
  return error != 0 && error != fileio::kShortRead;
}

}  // namespace

std::string FailureText(std::string_view what, std::string_view name, int error) {
  std::string text = "Cannot ";
  text += what;
  text += ' ';
  text += name;
  text += ": ";
  text += fileio::ErrorText(error);
  text += " (" + std::to_string(error) + ")";
  return text;
}

RunLoop::RunLoop(ConverterShell& shell, const RunLayout& layout) : shell_(shell), layout_(layout) {}

bool RunLoop::RefuseSameFile() {
  if (!fileio::SameFile(shell_.source_name, shell_.target_name)) return true;
  shell_.ShowError("Source and target are the same file.");
  return false;
}

bool RunLoop::OpenSource() {
  source_ = fileio::FileOpen(shell_.source_name, fileio::Access::kRead);
  if (source_ == fileio::kNoFile) {
    shell_.ShowError(FailureText("open", shell_.source_name, fileio::FileError()));
    return false;
  }
  prefix_ = voc::ReadVocPrefix(source_);
  if (FailedBeyondShortRead()) {
    shell_.ShowError(FailureText("read", shell_.source_name, fileio::FileError()));
    return false;
  }
  file_size_ = fileio::FileLength(source_);
  if (file_size_ < 0) {
    shell_.ShowError(FailureText("read", shell_.source_name, fileio::FileError()));
    return false;
  }
  return true;
}

bool RunLoop::RefuseTooLong(int64_t target_length) {
  if (voc::LengthFits(target_length)) return true;
  shell_.ShowError("Target too long for one VOC block (" + std::to_string(target_length) +
                   " bytes).");
  return false;
}

bool RunLoop::ReplaceTarget() {
  const std::string& name = shell_.target_name;
  if (shell_.kit().FileExists(name) == kit::kExistsFile) {
    fileio::FileDelete(name);
    if (fileio::FileFailed()) {
      shell_.ShowError(FailureText("delete", name, fileio::FileError()));
      return false;
    }
  }
  fileio::FileCreate(name);
  if (fileio::FileFailed()) {
    shell_.ShowError(FailureText("create", name, fileio::FileError()));
    return false;
  }
  target_ = fileio::FileOpen(name);
  if (target_ == fileio::kNoFile) {
    Fail("open", name, fileio::FileError());
    return false;
  }
  return true;
}

void RunLoop::ShowSizes() {
  shell_.kit().WinPrint(kMainWindow, layout_.file_size.column, layout_.file_size.row,
                        kMainAttribute,
                        std::string(layout_.file_size.text) + DecimalText(file_size_));
  ShowCompleted();
}

void RunLoop::ShowCompleted() {
  shell_.kit().WinPrint(kMainWindow, layout_.completed.column, layout_.completed.row,
                        kMainAttribute,
                        std::string(layout_.completed.text) + DecimalText(completed_count_));
}

bool RunLoop::WritePrefix(std::span<const uint8_t> prefix) {
  fileio::FileWrite(target_, prefix);
  if (fileio::FileFailed()) {
    Fail("write", shell_.target_name, fileio::FileError());
    return false;
  }
  return true;
}

RunLoop::Outcome RunLoop::RunChunks(const ChunkTransform& transform) {
  const int32_t chunk_size = layout_.chunk_size;
  // The source is read, and the target written, several chunks at a time, so that the
  // system is called once per batch; each chunk still passes the transform on its own.
  const int32_t batch_size = std::max(1, kBatchBytes / chunk_size) * chunk_size;
  int32_t read_count = completed_count_;  // source bytes read so far
  size_t next = 0;                        // where the next chunk starts in the batch
  pending_.clear();
  while (true) {
    const int32_t remaining = file_size_ - completed_count_;
    if (remaining <= 0) return WritePending() ? Outcome::kDone : Outcome::kFailed;
    const bool last = remaining <= chunk_size;
    const int32_t length = last ? remaining : chunk_size;
    if (next == chunk_buffer_.size()) {
      chunk_buffer_.assign(std::min(file_size_ - read_count, batch_size), voc::kSilenceByte);
      fileio::FileRead(source_, chunk_buffer_);
      if (FailedBeyondShortRead()) {
        Fail("read", shell_.source_name, fileio::FileError());
        return Outcome::kFailed;
      }
      read_count += static_cast<int32_t>(chunk_buffer_.size());
      next = 0;
    }
    const std::span<uint8_t> chunk(chunk_buffer_.data() + next, length);
    next += length;
    const auto output = transform(chunk, last);
    if (!output) {
      // The chunk in progress is dropped; the ones before it are written.
      shell_.aborted = 1;
      return WritePending() ? Outcome::kAborted : Outcome::kFailed;
    }
    pending_.insert(pending_.end(), output->begin(), output->end());
    completed_count_ += length;
    ShowCompleted();
    if (last || pending_.size() >= static_cast<size_t>(kBatchBytes)) {
      if (!WritePending()) return Outcome::kFailed;
    }
    if (last) return Outcome::kDone;
  }
}

bool RunLoop::WritePending() {
  if (pending_.empty()) return true;
  fileio::FileWrite(target_, pending_);
  pending_.clear();
  if (!fileio::FileFailed()) return true;
  Fail("write", shell_.target_name, fileio::FileError());
  return false;
}

void RunLoop::CloseTarget() {
  if (target_ != fileio::kNoFile) fileio::FileClose(target_);
  target_ = fileio::kNoFile;
}

int RunLoop::Fail(std::string_view what, std::string_view name, int error) {
  const std::string text = FailureText(what, name, error);
  CloseTarget();
  if (fileio::KindOfName(shell_.target_name) == fileio::NameKind::kFile) {
    fileio::FileDelete(shell_.target_name);
  }
  shell_.ShowError(text);
  return kExitFailed;
}

bool RunLoop::AskKeep(std::string_view question, int column) {
  kit::Kit& kit = shell_.kit();
  kit.WinPrint(kMainWindow, column, shell_.layout().key_hint_row, kMainAttribute, question);
  shell_.machine().console.Message(question);
  while (true) {
    const auto key = shell_.machine().keyboard.Wait();
    if (!key) return false;
    const uint8_t c = key->code;
    if (c == 'Y' || c == 'y') return true;
    if (c == 'N' || c == 'n') return false;
  }
}

int RunLoop::Finish(Outcome outcome, std::optional<uint8_t> new_time_constant) {
  if (outcome == Outcome::kFailed) return kExitFailed;
  ShowCompleted();
  const std::string& name = shell_.target_name;
  if (outcome == Outcome::kAborted) {
    if (!AskKeep(kKeepQuestion, kKeyHintColumn)) {
      CloseTarget();
      fileio::FileDelete(name);
      kit::Kit& kit = shell_.kit();
      kit.WinPrint(kMainWindow, kKeyHintColumn, shell_.layout().key_hint_row, kMainAttribute,
                   kFileDeleted);
      shell_.machine().console.Message(kFileDeleted);
      return kExitStopped;
    }
    voc::WriteTerminator(target_);
    if (fileio::FileFailed()) return Fail("write", name, fileio::FileError());
  }
  fileio::FileClose(target_);
  target_ = fileio::kNoFile;
  if (fileio::FileFailed()) return Fail("close", name, fileio::FileError());
  const int patch_error = voc::PatchBlockLength(name, new_time_constant);
  if (patch_error != 0) return Fail("update", name, patch_error);
  return outcome == Outcome::kDone ? kExitOk : kExitStopped;
}

}  // namespace shell
