// The source view on any file: the verdict and every byte it reads, front to back and
// back to front in pieces of many sizes, match a decode of the block chain made here from
// the whole file in memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/fileio/file_access.h"
#include "common/voc/source_view.h"
#include "common/voc/voc.h"
#include "fuzz/fuzz_folder.h"

namespace {

using fuzz::Bytes;
using fuzz::FuzzFolder;
using voc::SourceCheck;
using voc::SourceView;
using Verdict = SourceCheck::Verdict;

constexpr size_t kFirstHead = 26;

// What the file stands for: the bytes read, or a refusal.
struct Decoded {
  Verdict verdict = Verdict::kReadable;
  bool merged = false;
  Bytes bytes;  // readable: the prefix, then the file as read up to its length
  size_t length = 0;
};

uint32_t Le24(const Bytes& f, size_t at) { return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16); }

// The chain read straight from memory: a clean chain of sound (1), continuation (2),
// silence (3), marker (4) and text (5) blocks that starts with a sound block, keeps one
// TimeConstant and no packing, becomes one sound block; one sound block, or a chain that
// cannot be followed to the last byte, is the file as it stands; other clean chains are
// refused, as is a broken chain whose first block is extended (8) or new-format (9).
Decoded Decode(const Bytes& f) {
  static constexpr uint8_t kCreat[] = {'C', 'r', 'e', 'a', 't'};
  if (f.size() < 5 || !std::equal(kCreat, kCreat + 5, f.begin()))
    return {Verdict::kNotVoc, false, {}, 0};
  Bytes samples;
  int blocks = 0;
  int first_type = -1;
  bool refused = false;
  uint8_t time_constant = 0;
  bool clean = false;
  size_t head = kFirstHead;
  while (true) {
    if (head >= f.size()) {
      clean = head == f.size() && blocks > 0;
      break;
    }
    const int type = f[head];
    if (type == 0) {
      clean = head + 1 == f.size();
      break;
    }
    if (type > 9 || head + 4 > f.size()) break;
    const size_t length = Le24(f, head + 1);
    const size_t next = head + 4 + length;
    if (next > f.size()) break;
    ++blocks;
    if (blocks == 1) first_type = type;
    const size_t data = head + 4;
    if (type >= 6 || (blocks == 1 && type != 1)) {
      refused = true;
    } else if (type == 1) {
      if (length < 2) {
        refused = true;
      } else {
        if (blocks == 1) time_constant = f[data];
        if (f[data] != time_constant || f[data + 1] != 0) refused = true;
        samples.insert(samples.end(), f.begin() + data + 2, f.begin() + next);
      }
    } else if (type == 2) {
      samples.insert(samples.end(), f.begin() + data, f.begin() + next);
    } else if (type == 3) {
      if (length < 3) {
        refused = true;
      } else {
        samples.insert(samples.end(), (f[data] | (f[data + 1] << 8)) + 1, voc::kSilenceByte);
      }
    }
    head = next;
  }
  const int first_byte = f.size() > kFirstHead ? f[kFirstHead] : -1;
  if (!clean && (first_byte == 8 || first_byte == 9)) return {Verdict::kUnsupported, false, {}, 0};
  if (!clean || (blocks == 1 && first_type == 1)) {
    Bytes as_it_stands = f;
    // The prefix of a file shorter than 32 bytes reads as SilenceByte past its end.
    if (as_it_stands.size() < voc::kPrefixSize)
      as_it_stands.resize(voc::kPrefixSize, voc::kSilenceByte);
    return {Verdict::kReadable, false, as_it_stands, f.size()};
  }
  if (blocks == 0 || refused) return {Verdict::kUnsupported, false, {}, 0};
  Bytes merged(f.begin(), f.begin() + kFirstHead);
  const uint32_t block_length = static_cast<uint32_t>(samples.size() + 2);
  merged.push_back(1);
  merged.push_back(block_length & 0xFF);
  merged.push_back((block_length >> 8) & 0xFF);
  merged.push_back((block_length >> 16) & 0xFF);
  merged.push_back(time_constant);
  merged.push_back(0);
  merged.insert(merged.end(), samples.begin(), samples.end());
  merged.push_back(0);
  const size_t length = merged.size();
  return {Verdict::kReadable, true, std::move(merged), length};
}

// Piece sizes for the reads, drawn from the input itself so that a crash replays.
class Sizes {
 public:
  explicit Sizes(const Bytes& f) {
    for (const uint8_t b : f) state_ = state_ * 31 + b;
  }
  size_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    static constexpr size_t kChoices[] = {1, 2, 3, 7, 31, 32, 33, 100, 4095, 4096, 70000};
    return kChoices[(state_ >> 33) % std::size(kChoices)];
  }

 private:
  uint64_t state_ = 1;
};

void Expect(bool holds, const std::string& what) {
  if (!holds) FuzzFolder::Die(what);
}

void ReadAndCompare(SourceView& view, const Decoded& expected, size_t offset, size_t count) {
  Expect(offset >= voc::kPrefixSize && offset + count <= static_cast<size_t>(view.length()),
         "a read outside [32, length())");
  Bytes piece(count, 0xEE);
  Expect(view.Read(static_cast<int64_t>(offset), piece) == SourceView::ReadResult::kOk,
         "a read of an unchanged file failed at " + std::to_string(offset));
  Expect(std::equal(piece.begin(), piece.end(), expected.bytes.begin() + offset),
         "bytes read at " + std::to_string(offset) + " differ from the chain's decode");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes file(data, data + size);
  const Decoded expected = Decode(file);
  FuzzFolder folder;
  FuzzFolder::Write("SRC.VOC", file);
  const fileio::FileHandle handle = fileio::FileOpen("SRC.VOC", fileio::Access::kRead);
  Expect(handle != fileio::kNoFile, "the source does not open");
  SourceView view;
  const SourceCheck check = SourceView::Examine(handle, fileio::FileLength(handle), &view);
  Expect(check.verdict == expected.verdict,
         "verdict " + std::to_string(static_cast<int>(check.verdict)) + ", the decode says " +
             std::to_string(static_cast<int>(expected.verdict)));
  if (check.verdict == Verdict::kReadable) {
    Expect(view.merged() == expected.merged, "merged() differs from the decode");
    Expect(view.length() == static_cast<int64_t>(expected.length),
           "length() differs from the decode");
    const auto length = static_cast<size_t>(view.length());
    Expect(std::equal(view.prefix().begin(), view.prefix().end(), expected.bytes.begin()),
           "prefix() differs from the decode");
    Sizes sizes(file);
    for (size_t at = voc::kPrefixSize; at < length;) {
      const size_t count = std::min(sizes.Next(), length - at);
      ReadAndCompare(view, expected, at, count);
      at += count;
    }
    for (size_t end = length; end > voc::kPrefixSize;) {
      const size_t count = std::min(sizes.Next(), end - voc::kPrefixSize);
      ReadAndCompare(view, expected, end - count, count);
      end -= count;
    }
  }
  fileio::FileClose(handle);
  return 0;
}
