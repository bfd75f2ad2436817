#pragma once

// A source file as a converter reads it. The block chain from offset 26 decides how:
// a file whose chain cannot be followed to its last byte, or that holds one sound block,
// is read byte for byte as it stands; a clean chain of sound, continuation, silence,
// marker and text blocks is read as the single-block file it stands for (the 26-byte
// header, one sound block head, every sample in order, a terminator); any other clean
// chain is refused. The examination walks the heads once, looking at those past the first
// window where the page cache holds them rather than reading the sound around them, and
// keeps a map of the sound: one entry per run of blocks that hold as many samples each
// and lie as far apart (an FFmpeg chain of thousands of blocks is one entry), and one per
// run of silence; the reads find every sample through it without reading a head again,
// and the first of them is given the window the examination read. Memory stays flat in the
// file's size: a chain too irregular for a small map keeps a checkpoint every 64 KB of
// file instead, and its reads walk the heads from there.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/fileio/aligned_buffer.h"
#include "common/fileio/file_access.h"
#include "common/fileio/mapped_window.h"
#include "common/voc/voc.h"

namespace voc {

// What a converter makes of a source file.
struct SourceCheck {
  enum class Verdict { kReadable, kNotVoc, kUnsupported, kReadFailed };
  Verdict verdict = Verdict::kReadable;
  // kUnsupported: what the file holds in a user's words ("holds stereo sound"), and the
  // format detail behind them ("block type 8"); together short enough for a window row.
  std::string words;
  std::string detail;
  // kReadFailed: the error number (kShortRead for a file that broke its size's promise).
  int error = 0;
  // "holds stereo sound (block type 8)"
  std::string Told() const { return words + " (" + detail + ")"; }
};

class SourceView {
 public:
  // Examines the open source, whose size the caller took once: its first five bytes
  // ("Creat"), then its block chain. kReadFailed leaves fileio::FileError() telling why;
  // kShortRead there means the file gave fewer bytes than its size promised.
  static SourceCheck Examine(fileio::FileHandle source, int64_t size, SourceView* view);

  // The length L of the file as read: the source's own size for a file read byte for
  // byte, or that of the single-block file a clean chain stands for.
  int64_t length() const { return length_; }
  // True when a clean chain of several blocks is read as one block.
  bool merged() const { return merged_; }
  // The first 32 bytes as read: the source's own (SilenceByte where a file read byte for
  // byte is shorter than 32), or the 26 header bytes + type 1, BlockLength = sample
  // count + 2, the first block's TimeConstant and PackByte.
  const VocPrefix& prefix() const { return prefix_; }

  enum class ReadResult { kOk, kFailed, kShort };
  // Fills `buffer` with the bytes [offset, offset + buffer.size()) of the file as read;
  // 32 <= offset and offset + size <= length(). kFailed: a read failed (FileError() set);
  // kShort: the file gave fewer bytes than its size promised (it shrank, or its size lied),
  // or its chain no longer is the one examined.
  ReadResult Read(int64_t offset, std::span<uint8_t> buffer);

 private:
  // A block head: the samples of the blocks before it, and its offset in the file.
  struct Mark {
    int64_t logical = 0;
    int64_t physical = 0;
  };
  // Blocks that each add `length` samples to the sound, `count` of them from the sample
  // `logical` on: the data of the first at `physical` and each next one `stride` bytes
  // further; or, with `physical` < 0, `length` samples of silence.
  struct Run {
    int64_t logical = 0;
    int64_t physical = 0;
    int64_t length = 0;
    int64_t stride = 0;
    int64_t count = 0;
    int64_t end() const { return logical + length * count; }
  };
  // A block as its head describes it.
  struct Block {
    int type = 0;
    int64_t next = 0;          // offset of the following head
    int64_t data = 0;          // offset of its first sample (types 1 and 2)
    int64_t sample_count = 0;  // samples it adds to the sound
  };

  // `map`: the heads past the first window looked at through a mapping of the file.
  static SourceCheck Examine(fileio::FileHandle source, int64_t size, SourceView* view, bool map);
  SourceCheck Walk();
  // What the extended or new-format block at `head` holds, in a user's words.
  std::string WordsForFormat(int64_t head, int type, int64_t next);
  // Adds a block's samples to the map; false when the map would grow past its bound.
  bool MapBlock(const Block& block, int64_t logical);
  // Follows the blocks from `head` on that continue the map's last run the way its
  // blocks follow each other, as far as the window holds their heads: a fast path past
  // the thousands of equal heads of an FFmpeg chain. Gives how many it passed.
  int64_t FollowRun(Mark* head);
  // The samples [sample, sample + out.size()) through the map, or by walking the heads.
  ReadResult ReadMapped(int64_t sample, std::span<uint8_t> out);
  ReadResult ReadWalked(int64_t sample, std::span<uint8_t> out);
  // The samples [from, to) of the run `run`, all of them inside it, into `out`.
  // `backward`: its blocks back to front.
  ReadResult CopyRun(const Run& run, int64_t from, int64_t to, bool backward, uint8_t* out);
  // Parses the head at `head` (which must lie before `end`) from the window.
  ReadResult ParseHead(int64_t head, int64_t end, Block* block);
  // Makes sure the window holds [physical, physical + count) (count at most a page),
  // reading the head_span_ bytes that start at a multiple of it at or before `physical`
  // where it does not.
  ReadResult Hold(int64_t physical, int64_t count);
  // Copies [physical, physical + out.size()) of the file into `out`, through the window
  // or, for a long piece the window does not hold, straight from the file.
  // `backward`: the window that holds its end first.
  ReadResult Copy(int64_t physical, std::span<uint8_t> out, bool backward = false);
  uint8_t At(int64_t physical) const { return window_bytes_[physical - window_start_]; }

  fileio::FileHandle source_ = fileio::kNoFile;
  int64_t size_ = 0;
  int64_t length_ = 0;
  bool merged_ = false;
  VocPrefix prefix_{};
  int64_t sample_count_ = 0;
  int64_t chain_end_ = 0;  // where the last block ends: the terminator, or the file's end
  std::vector<Mark> checkpoints_;
  Mark cursor_;  // the head where the latest read stopped
  std::vector<Run> runs_;
  bool mapped_ = false;
  size_t run_hint_ = 0;           // the run where the latest mapped read ended
  int64_t latest_start_ = 0;      // the first sample of the latest read
  fileio::AlignedBuffer window_;  // page-aligned, so its reads keep their file offsets' places
  // The bytes of the window from window_start_ on: window_'s, or those of the mapping the
  // examination looks through.
  const uint8_t* window_bytes_ = nullptr;
  int64_t window_start_ = 0;
  int64_t window_count_ = 0;  // the bytes it holds
  // What window_ itself holds, for the reads after the examination: its first window at
  // first, which they then need not read again.
  int64_t buffer_start_ = 0;
  int64_t buffer_count_ = 0;
  // While the examination looks at the file through a mapping; null where it reads.
  fileio::MappedWindow* mapping_ = nullptr;
  // What Hold reads for a head: a page after a long block in the examination, else a
  // whole window (a larger one where the examination maps the file).
  int64_t head_span_ = 128 * 1024;
};

}  // namespace voc
