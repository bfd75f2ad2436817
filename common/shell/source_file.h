#pragma once

// A converter's source: opened read only by the name the form accepted (it is never
// written), examined as a VOC file, and read through the view of the single-block file it
// stands for. Every refusal and failure is shown as a message.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/fileio/file_access.h"
#include "common/fileio/replacing_file.h"
#include "common/shell/shell.h"
#include "common/voc/source_view.h"
#include "common/voc/voc.h"

namespace shell {

class SourceFile {
 public:
  SourceFile(ConverterShell& shell, const std::string& name);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Opens and examines the source; a file that is not VOC, or holds sound no converter
  // can read, is refused. False after the message, with exit_status() telling which.
  bool Open();

  // Reads the next bytes of the sound data, front to back from offset 32.
  bool Read(std::span<uint8_t> buffer);
  // Reads the bytes at `offset` of the file as read (offset 32 and on).
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer);
  void Close();

  const std::string& name() const { return name_; }
  // FileSize: the length of the file as read.
  int32_t file_size() const { return static_cast<int32_t>(view_.length()); }
  const voc::VocPrefix& prefix() const { return view_.prefix(); }
  // The file that was opened, for the same-file refusal.
  const std::optional<fileio::FileId>& id() const { return id_; }
  int exit_status() const { return exit_status_; }

 private:
  // A read that came back shorter than the size taken at the start.
  NamedText Changed() const;
  bool Refuse(const NamedText& text);
  bool Fail(const NamedText& text);

  ConverterShell& shell_;
  const std::string& name_;
  fileio::FileHandle handle_ = fileio::kNoFile;
  voc::SourceView view_;
  std::optional<fileio::FileId> id_;
  int64_t position_ = voc::kPrefixSize;
  int exit_status_ = kExitOk;
};

}  // namespace shell
