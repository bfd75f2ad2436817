#pragma once

// The source view checked against a decode of the block chain made here from the whole
// file in memory: the verdict, the prefix, the length and the bytes it reads, front to back
// and back to front in pieces of many sizes. A merged chain is decoded into pieces of the
// file and runs of silence, never spelled out, so that a chain of silence blocks standing
// for gigabytes decodes in the memory of its file. Shared by the fuzz targets that give
// the view a file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/voc/source_view.h"
#include "common/voc/voc.h"
#include "fuzz/fuzz_folder.h"

namespace fuzz {

using voc::SourceCheck;
using voc::SourceView;
using Verdict = SourceCheck::Verdict;

constexpr size_t kFirstHead = 26;
// Views longer than this (by default) are read at their two ends and in pieces between,
// not whole.
constexpr uint64_t kMostReadWhole = uint64_t{32} << 20;

// Bytes [at, at + length) of what the file stands for, from the file or silence.
struct Run {
  uint64_t at;
  uint64_t length;
  int64_t file_offset;  // kSilence for a run of SilenceByte, kTerminator for the 0 byte
  static constexpr int64_t kSilence = -1;
  static constexpr int64_t kTerminator = -2;
};

// What the file stands for: a refusal, or a prefix and the runs from byte 32 to its length.
struct Decoded {
  Verdict verdict = Verdict::kReadable;
  bool merged = false;
  Bytes prefix;
  std::vector<Run> runs;  // in order, without gaps, from 32 to `length`
  uint64_t length = 0;

  void Fill(const Bytes& file, uint64_t offset, Bytes& out) const {
    auto run = std::upper_bound(runs.begin(), runs.end(), offset,
                                [](uint64_t at, const Run& r) { return at < r.at; });
    --run;
    for (size_t i = 0; i < out.size(); ++run) {
      const uint64_t from = offset + i - run->at;
      const size_t count =
          static_cast<size_t>(std::min<uint64_t>(run->length - from, out.size() - i));
      if (run->file_offset == Run::kSilence) {
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i), count, voc::kSilenceByte);
      } else if (run->file_offset == Run::kTerminator) {
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i), count, uint8_t{0});
      } else {
        const auto start = file.begin() + run->file_offset + static_cast<std::ptrdiff_t>(from);
        std::copy(start, start + static_cast<std::ptrdiff_t>(count),
                  out.begin() + static_cast<std::ptrdiff_t>(i));
      }
      i += count;
    }
  }
};

inline uint32_t Le24(const Bytes& f, size_t at) {
  return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16);
}

// The chain read straight from memory: a clean chain of sound (1), continuation (2),
// silence (3), marker (4) and text (5) blocks that starts with a sound block, keeps one
// TimeConstant and no packing, becomes one sound block; one sound block, or a chain that
// cannot be followed to the last byte, is the file as it stands; other clean chains are
// refused, as is a broken chain whose first block is extended (8) or new-format (9).
inline Decoded Decode(const Bytes& f) {
  static constexpr uint8_t kCreat[] = {'C', 'r', 'e', 'a', 't'};
  if (f.size() < 5 || !std::equal(kCreat, kCreat + 5, f.begin())) {
    return {Verdict::kNotVoc, false, {}, {}, 0};
  }
  std::vector<Run> runs;
  uint64_t samples = 0;
  const auto add = [&](uint64_t length, int64_t file_offset) {
    if (length == 0) return;
    runs.push_back({voc::kPrefixSize + samples, length, file_offset});
    samples += length;
  };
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
        add(next - data - 2, static_cast<int64_t>(data + 2));
      }
    } else if (type == 2) {
      add(next - data, static_cast<int64_t>(data));
    } else if (type == 3) {
      if (length < 3) {
        refused = true;
      } else {
        add(uint64_t{f[data]} + (uint64_t{f[data + 1]} << 8) + 1, Run::kSilence);
      }
    }
    head = next;
  }
  const int first_byte = f.size() > kFirstHead ? f[kFirstHead] : -1;
  if (!clean && (first_byte == 8 || first_byte == 9)) {
    return {Verdict::kUnsupported, false, {}, {}, 0};
  }
  if (!clean || (blocks == 1 && first_type == 1)) {
    // The file as it stands; the prefix of a file shorter than 32 bytes reads as
    // SilenceByte past its end.
    Bytes prefix(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(
                                            std::min<size_t>(f.size(), voc::kPrefixSize)));
    prefix.resize(voc::kPrefixSize, voc::kSilenceByte);
    std::vector<Run> own;
    if (f.size() > voc::kPrefixSize) {
      own.push_back({voc::kPrefixSize, f.size() - voc::kPrefixSize, voc::kPrefixSize});
    }
    return {Verdict::kReadable, false, std::move(prefix), std::move(own), f.size()};
  }
  if (blocks == 0 || refused) return {Verdict::kUnsupported, false, {}, {}, 0};
  Bytes prefix(f.begin(), f.begin() + kFirstHead);
  const auto block_length = static_cast<uint32_t>(samples + 2);
  prefix.insert(prefix.end(),
                {1, static_cast<uint8_t>(block_length & 0xFF),
                 static_cast<uint8_t>((block_length >> 8) & 0xFF),
                 static_cast<uint8_t>((block_length >> 16) & 0xFF), time_constant, 0});
  // The terminator after the samples, whether or not the file ends with one.
  runs.push_back({voc::kPrefixSize + samples, 1, Run::kTerminator});
  return {Verdict::kReadable, true, std::move(prefix), std::move(runs),
          voc::kPrefixSize + samples + 1};
}

// Piece sizes for the reads, drawn from the input itself so that a crash replays.
class Sizes {
 public:
  // Seeded from the file's head and tail: enough to differ between inputs, and cheap for
  // a file of a megabyte.
  explicit Sizes(const Bytes& f) {
    const size_t ends = std::min<size_t>(f.size(), 4096);
    for (size_t i = 0; i < ends; ++i) state_ = state_ * 31 + f[i];
    for (size_t i = f.size() - ends; i < f.size(); ++i) state_ = state_ * 31 + f[i];
    state_ = state_ * 31 + f.size();
  }
  uint64_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    static constexpr size_t kChoices[] = {1, 2, 3, 7, 31, 32, 33, 100, 4095, 4096, 70000};
    return kChoices[(state_ >> 33) % std::size(kChoices)];
  }
  uint64_t Below(uint64_t bound) {
    Next();
    return (state_ >> 11) % bound;
  }

 private:
  uint64_t state_ = 1;
};

inline void Expect(bool holds, const std::string& what) {
  if (!holds) FuzzFolder::Die(what);
}

inline void ReadAndCompare(SourceView& view, const Bytes& file, const Decoded& expected,
                           uint64_t offset, uint64_t count) {
  Expect(offset >= voc::kPrefixSize && offset + count <= static_cast<uint64_t>(view.length()),
         "a read outside [32, length())");
  Bytes piece(count, 0xEE);
  Expect(view.Read(static_cast<int64_t>(offset), piece) == SourceView::ReadResult::kOk,
         "a read of an unchanged file failed at " + std::to_string(offset));
  Bytes wanted(count);
  expected.Fill(file, offset, wanted);
  Expect(piece == wanted,
         "bytes read at " + std::to_string(offset) + " differ from the chain's decode");
}

// Reads [from, to) front to back in pieces.
inline void ReadForward(SourceView& view, const Bytes& file, const Decoded& expected, Sizes& sizes,
                        uint64_t from, uint64_t to) {
  for (uint64_t at = from; at < to;) {
    const uint64_t count = std::min(sizes.Next(), to - at);
    ReadAndCompare(view, file, expected, at, count);
    at += count;
  }
}

// Opens `name`, which holds `file`, through the source view and checks the view against
// the decode; gives the decode.
inline Decoded CheckView(const std::string& name, const Bytes& file,
                         uint64_t most_read_whole = kMostReadWhole) {
  Decoded expected = Decode(file);
  const fileio::FileHandle handle = fileio::FileOpen(name, fileio::Access::kRead);
  Expect(handle != fileio::kNoFile, "the source does not open");
  SourceView view;
  const SourceCheck check = SourceView::Examine(handle, fileio::FileLength(handle), &view);
  Expect(check.verdict == expected.verdict,
         "verdict " + std::to_string(static_cast<int>(check.verdict)) + ", the decode says " +
             std::to_string(static_cast<int>(expected.verdict)));
  if (check.verdict == Verdict::kReadable) {
    Expect(view.merged() == expected.merged, "merged() differs from the decode");
    Expect(view.length() == static_cast<int64_t>(expected.length),
           "length() " + std::to_string(view.length()) + " differs from the decode's " +
               std::to_string(expected.length));
    const auto length = static_cast<uint64_t>(view.length());
    Expect(std::equal(view.prefix().begin(), view.prefix().end(), expected.prefix.begin()),
           "prefix() differs from the decode");
    Sizes sizes(file);
    if (length <= most_read_whole) {
      ReadForward(view, file, expected, sizes, voc::kPrefixSize, length);
      for (uint64_t end = length; end > voc::kPrefixSize;) {
        const uint64_t count = std::min(sizes.Next(), end - voc::kPrefixSize);
        ReadAndCompare(view, file, expected, end - count, count);
        end -= count;
      }
    } else {
      // Both ends whole, and pieces anywhere between.
      const uint64_t end_size = std::min(uint64_t{1} << 20, most_read_whole / 4);
      ReadForward(view, file, expected, sizes, voc::kPrefixSize, end_size);
      ReadForward(view, file, expected, sizes, length - end_size, length);
      for (int i = 0; i < 256; ++i) {
        const uint64_t at = voc::kPrefixSize + sizes.Below(length - voc::kPrefixSize);
        ReadAndCompare(view, file, expected, at, std::min(sizes.Next(), length - at));
      }
    }
  }
  fileio::FileClose(handle);
  return expected;
}

}  // namespace fuzz
