#pragma once

// Placeholder until the block-chain view lands: every file is read byte for byte.

#include <cstdint>
#include <span>
#include <string>

#include "common/fileio/file_access.h"
#include "common/voc/voc.h"

namespace voc {

struct SourceCheck {
  enum class Verdict { kReadable, kNotVoc, kUnsupported, kReadFailed };
  Verdict verdict = Verdict::kReadable;
  std::string detail;
};

class SourceView {
 public:
  static SourceCheck Examine(fileio::FileHandle source, int64_t size, SourceView* view);
  int64_t length() const { return length_; }
  bool merged() const { return false; }
  const VocPrefix& prefix() const { return prefix_; }
  enum class ReadResult { kOk, kFailed, kShort };
  ReadResult Read(int64_t offset, std::span<uint8_t> buffer);

 private:
  fileio::FileHandle source_ = fileio::kNoFile;
  int64_t length_ = 0;
  VocPrefix prefix_{};
};

}  // namespace voc
