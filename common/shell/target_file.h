#pragma once

// A converter's target: its name looked up and checked before anything is written, the
// file written under a temporary name beside it, and given that name only when the run
// keeps it. A target that is not kept, on any way out, leaves an earlier file of its
// name as it was and no temporary file behind.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/fileio/replacing_file.h"
#include "common/shell/shell.h"

namespace shell {

class TargetFile {
 public:
  TargetFile(ConverterShell& shell, const std::string& name);
  ~TargetFile();  // a target not kept is removed
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Refuses a target that is one of the sources, that exists but is no regular file, or
  // that cannot be replaced (read-only), before anything is written. False after the
  // message, with exit_status() telling which.
  bool Check(std::span<const std::optional<fileio::FileId>> sources);
  // Refuses a target whose length is known to exceed what a BlockLength can carry.
  bool CheckLength(int64_t target_length);
  // Creates the file under its temporary name.
  bool Create();

  // Appends bytes; they reach the file several chunks at a time.
  bool Write(std::span<const uint8_t> bytes);
  // Writes what is waiting.
  bool Flush();
  bool WriteTerminator();

  // Finishes a kept target: what is waiting written, the BlockLength (and a new
  // TimeConstant) patched when asked, the file closed and given its name.
  bool Keep(bool patch, std::optional<uint8_t> new_time_constant = {});
  // Closes and removes the temporary file; the name keeps what it held.
  void Discard();

  // A failure of a step that names `file`: the message, the target discarded.
  bool Fail(std::string_view what, std::string_view file, int error);
  bool Fail(const NamedText& text);

  const std::string& name() const { return name_; }
  int exit_status() const { return exit_status_; }
  // The bytes written to the target so far.
  int64_t size() const { return size_; }

 private:
  bool Refuse(const NamedText& text, int status = kExitStopped);
  void ShowRefusal(std::string_view text);

  ConverterShell& shell_;
  const std::string& name_;
  std::string path_;       // the entry the target replaces or becomes
  std::string temporary_;  // the name it is written under
  fileio::FileHandle handle_ = fileio::kNoFile;
  std::vector<uint8_t> pending_;
  int exit_status_ = kExitOk;
  int64_t size_ = 0;
};

}  // namespace shell
