#pragma once

// A converter's source: opened read only by the name the form accepted (it is never
// written), or standard input for "-" in a plain command-line run, examined as a VOC file,
// and read through the view of the single-block file it stands for. Every refusal and
// failure is shown as a message, and a source that changed while it was read fails the run.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/fileio/file_access.h"
#include "common/fileio/file_id.h"
#include "common/shell/shell.h"
#include "common/voc/source.h"
#include "common/voc/voc.h"

namespace shell {

class SourceFile {
 public:
  SourceFile(ConverterShell& shell, std::string name);
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Opens and examines the source; a file that is not VOC, holds sound no converter can
  // read, or is larger than a VOC file can be, is refused. False after the message, with
  // exit_status() telling which.
  bool Open();

  // Reads the next bytes of the sound data, front to back from offset 32.
  bool Read(std::span<uint8_t> buffer);
  // Reads the bytes at `offset` of the file as read (offset 32 and on).
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer);
  // True when the source is as it was when it was opened (length, modification and change
  // time); otherwise the failure is shown: "NAME changed while it was read".
  bool Unchanged();
  void Close();

  const std::string& name() const { return name_; }
  // FileSize: the length of the single-block file as read, which a chain of blocks
  // stands for (voc::Source::file_length() is the length on disk).
  int64_t length_as_read() const { return source_.length(); }
  const voc::VocPrefix& prefix() const { return source_.view().prefix(); }
  // The file that was opened, for the same-file refusal.
  const std::optional<fileio::FileId>& id() const { return id_; }
  int exit_status() const { return exit_status_; }

 private:
  // Opens the source, or standard input's copy; the failure's message when it fails.
  std::optional<NamedText> OpenFile();
  NamedText Changed() const;
  bool Refuse(const NamedText& text);
  bool Fail(const NamedText& text);

  ConverterShell& shell_;
  std::string name_;
  voc::Source source_;
  std::optional<fileio::FileId> id_;
  int64_t position_ = voc::kPrefixSize;
  int exit_status_ = kExitOk;
};

}  // namespace shell
