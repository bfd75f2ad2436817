#include "common/voc/source_view.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace voc {
namespace {

using ReadResult = SourceView::ReadResult;

constexpr int64_t kFirstHead = 26;
// A head: the type byte, then for types 1 to 9 a 24-bit length, low byte first.
constexpr int64_t kHeadSize = 4;
constexpr int kLastType = 9;
constexpr int kBroken = -1;  // a head the chain cannot be followed past

// Block types.
constexpr int kTerminator = 0;
constexpr int kSound = 1;         // TimeConstant, PackByte, samples
constexpr int kContinuation = 2;  // samples at the first block's rate
constexpr int kSilence = 3;       // 16-bit count, TimeConstant: count + 1 silent samples
[[maybe_unused]] constexpr int kMarker = 4;
constexpr int kText = 5;
constexpr int kFirstRepeat = 6;  // 6 and 7 repeat
constexpr int kExtended = 8;     // stereo or packed, before a sound block
constexpr int kNewFormat = 9;    // 16-bit, stereo, other codecs

// The file is read through a window of this size that starts on a multiple of it; a
// piece of samples at least kDirectRead long that the window does not hold is read
// straight into the caller's buffer. The map holds at most kMaxRuns runs (40 bytes each);
// a chain that needs more keeps a checkpoint each time the walk has gone
// kCheckpointSpacing past the latest one.
constexpr int64_t kWindowSize = 128 * 1024;
constexpr int64_t kDirectRead = 32 * 1024;
constexpr size_t kMaxRuns = 16384;
constexpr int64_t kCheckpointSpacing = 64 * 1024;
// Where the examination maps the file, it looks at this much of it at a time: large
// enough that mapping it costs little beside the pages, small enough that the pages in
// memory at once stay few.
constexpr int64_t kMappedSpan = 1024 * 1024;
// The examination reads the first window, which the first read after it is given; past
// it, it looks at the heads through a mapping of the file (only the page of a head that
// follows a block of at least kDirectRead bytes, the sound between passed over), so that
// no byte of sound is read twice. Where the file cannot be mapped, it reads those pages,
// and whole windows where the blocks are shorter and their heads lie on every page.

constexpr uint8_t kCreative[] = {'C', 'r', 'e', 'a', 't'};

// The file layer's error state after a read, as a result.
ReadResult ReadOutcome() {
  const int error = fileio::FileError();
  if (error == 0) return ReadResult::kOk;
  return error == fileio::kShortRead ? ReadResult::kShort : ReadResult::kFailed;
}

ReadResult ReadAt(fileio::FileHandle source, int64_t physical, std::span<uint8_t> out) {
  fileio::FileReadAt(source, static_cast<int32_t>(physical), out);
  return ReadOutcome();
}

// Copies `count` blocks of `length` bytes each, `stride` apart from `in` on, one after
// the other to `out`.
void CopyStrided(const uint8_t* in, int64_t length, int64_t stride, int64_t count, uint8_t* out) {
  for (; count > 0; --count, in += stride, out += length) {
    std::memcpy(out, in, static_cast<size_t>(length));
  }
}

SourceCheck Refusal(SourceCheck::Verdict verdict, std::string words = {}, std::string detail = {}) {
  return {verdict, std::move(words), std::move(detail)};
}

std::string TypeDetail(int type) { return "block type " + std::to_string(type); }

// A read in the examination: a short one is a file that broke its size's promise.
SourceCheck ReadRefusal(ReadResult result) {
  if (result == ReadResult::kShort) fileio::FileSetError(fileio::kShortRead);
  SourceCheck check = Refusal(SourceCheck::Verdict::kReadFailed);
  check.error = fileio::FileError();
  return check;
}

}  // namespace

SourceCheck SourceView::Examine(fileio::FileHandle source, int64_t size, SourceView* view) {
  return Examine(source, size, view, /*map=*/true);
}

SourceCheck SourceView::Examine(fileio::FileHandle source, int64_t size, SourceView* view,
                                bool map) {
  *view = SourceView();
  view->source_ = source;
  view->size_ = size;
  view->length_ = size;
  view->prefix_.fill(kSilenceByte);
  if (size < static_cast<int64_t>(sizeof kCreative)) return Refusal(SourceCheck::Verdict::kNotVoc);

  // A page over the window, for a head that crosses its end.
  view->window_ = fileio::AlignedBuffer(kWindowSize + fileio::kPageSize);
  uint8_t* const bytes = view->window_.data();
  view->window_bytes_ = bytes;
  // Bytes the read does not reach stay 0, which no byte of "Creat" is.
  std::fill_n(bytes, sizeof kCreative, 0);
  // The first read reaches a whole window past the prefix: the converters' first batch,
  // which it then hands them.
  const int64_t first_count = std::min(size, kWindowSize + kPrefixSize);
  const ReadResult first = ReadAt(source, 0, {bytes, static_cast<size_t>(first_count)});
  if (first == ReadResult::kFailed) return ReadRefusal(first);
  if (!std::equal(std::begin(kCreative), std::end(kCreative), bytes)) {
    return Refusal(SourceCheck::Verdict::kNotVoc);
  }
  if (first == ReadResult::kShort) return ReadRefusal(first);
  view->window_count_ = first_count;
  view->buffer_count_ = first_count;
  std::copy_n(bytes, std::min<int64_t>(first_count, kPrefixSize), view->prefix_.begin());

  // Past the first window the heads are looked at where the page cache holds them.
  fileio::MappedWindow mapping;
  view->mapping_ = map ? &mapping : nullptr;
  SourceCheck check = view->Walk();
  view->mapping_ = nullptr;
  mapping.Unmap();
  // Zeros stood for a page past the file's new end, where it shrank, or for one the disk
  // could not give: the walk by reads tells which, as it tells every other failure.
  if (mapping.lost()) return Examine(source, size, view, /*map=*/false);
  view->head_span_ = kWindowSize;
  // The reads start from what the window itself holds, the first window as a rule.
  view->window_bytes_ = bytes;
  view->window_start_ = view->buffer_start_;
  view->window_count_ = view->buffer_count_;
  if (!view->merged_) {
    view->checkpoints_ = {};
    view->runs_ = {};
  } else if (view->mapped_) {
    view->checkpoints_ = {};
    view->runs_.shrink_to_fit();
  }
  return check;
}

SourceCheck SourceView::Walk() {
  Mark head{0, kFirstHead};
  checkpoints_.push_back(head);
  mapped_ = true;
  // The examination's first read holds the first head's type byte, when the file has one.
  const int first_byte = size_ > kFirstHead ? At(kFirstHead) : kBroken;
  int64_t blocks = 0;
  int first_type = kBroken;
  uint8_t time_constant = 0, pack_byte = 0;
  std::string problem, problem_detail;
  auto note = [&](std::string words, std::string detail) {
    if (!problem.empty()) return;
    problem = std::move(words);
    problem_detail = std::move(detail);
  };
  bool clean = false;
  while (true) {
    if (head.physical >= size_) {
      clean = head.physical == size_ && blocks > 0;  // the last block reaches the last byte
      break;
    }
    Block block;
    if (const ReadResult r = ParseHead(head.physical, size_, &block); r != ReadResult::kOk) {
      return ReadRefusal(r);
    }
    if (block.type == kBroken) break;
    if (block.type == kTerminator) {
      clean = block.next == size_;
      break;
    }
    ++blocks;
    if (blocks == 1) first_type = block.type;
    if (block.type >= kExtended) {
      if (problem.empty()) {
        note(WordsForFormat(head.physical, block.type, block.next), TypeDetail(block.type));
      }
    } else if (block.type >= kFirstRepeat) {
      note("repeats its sound", TypeDetail(block.type));
    } else if (blocks == 1 && block.type != kSound) {
      note("starts with no sound block", TypeDetail(block.type));
    } else if (block.sample_count < 0) {
      note(block.type == kSound ? "has a cut-off sound block" : "has a cut-off silence block",
           TypeDetail(block.type));
    } else if (block.type == kSound) {
      const uint8_t tc = At(head.physical + kHeadSize);
      const uint8_t pack = At(head.physical + kHeadSize + 1);
      if (blocks == 1) {
        time_constant = tc;
        pack_byte = pack;
      } else if (tc != time_constant) {
        note("changes its sample rate", "two TimeConstants");
      }
      if (pack != 0) note("holds packed sound", "PackByte " + std::to_string(pack));
    }
    if (mapped_ && block.type <= kSilence && !MapBlock(block, head.logical)) {
      mapped_ = false;
      runs_ = {};
    }
    head.logical += std::max<int64_t>(block.sample_count, 0);
    head_span_ = block.next - head.physical >= kDirectRead ? fileio::kPageSize : kWindowSize;
    head.physical = block.next;
    if (head.physical - checkpoints_.back().physical >= kCheckpointSpacing) {
      checkpoints_.push_back(head);
    }
    if (mapped_ && block.type <= kContinuation) blocks += FollowRun(&head);
  }

  // A chain that cannot be followed to the end, or one sound block: the file as it stands;
  // but a file that starts with an extended or new-format block is no 8-bit mono sound
  // whatever follows (SoX writes its type 9 block 8 bytes short).
  if (!clean && (first_byte == kExtended || first_byte == kNewFormat)) {
    return Refusal(SourceCheck::Verdict::kUnsupported,
                   WordsForFormat(kFirstHead, first_byte, size_), TypeDetail(first_byte));
  }
  if (!clean || (blocks == 1 && first_type == kSound)) return {};
  if (blocks == 0) note("holds no sound", "no block of type 1");
  if (!problem.empty()) {
    return Refusal(SourceCheck::Verdict::kUnsupported, problem, problem_detail);
  }

  merged_ = true;
  sample_count_ = head.logical;
  chain_end_ = head.physical;
  length_ = kPrefixSize + sample_count_ + 1;
  if (checkpoints_.back().physical >= chain_end_) checkpoints_.pop_back();
  cursor_ = checkpoints_.front();
  prefix_[kFirstHead] = kSound;
  // A sound too long for 24 bits keeps the low bits here; the converters refuse its length.
  const auto length = BlockLengthBytes(static_cast<uint32_t>(sample_count_ + 2));
  std::copy(length.begin(), length.end(), prefix_.begin() + kBlockLengthOffset);
  prefix_[kTimeConstantOffset] = time_constant;
  prefix_[kPackByteOffset] = pack_byte;
  return {};
}

bool SourceView::MapBlock(const Block& block, int64_t logical) {
  if (block.sample_count <= 0) return true;
  if (!runs_.empty()) {
    Run& last = runs_.back();
    if (block.type == kSilence && last.physical < 0) {
      last.length += block.sample_count;
      return true;
    }
    if (block.type != kSilence && last.physical >= 0 && last.length == block.sample_count) {
      if (last.count == 1) last.stride = block.data - last.physical;
      if (block.data == last.physical + last.count * last.stride) {
        ++last.count;
        return true;
      }
    }
  }
  if (runs_.size() == kMaxRuns) return false;
  if (block.type == kSilence) {
    runs_.push_back({logical, -1, block.sample_count, 0, 1});
  } else {
    runs_.push_back({logical, block.data, block.sample_count, 0, 1});
  }
  return true;
}

int64_t SourceView::FollowRun(Mark* head) {
  if (runs_.empty()) return 0;
  Run& run = runs_.back();
  // Continuations back to back, each as long as the run's blocks: every next head is
  // the same four bytes, kHeadSize + length further on.
  if (run.physical < 0 || run.count < 2 || run.stride != run.length + kHeadSize) return 0;
  const uint32_t expected = kContinuation | static_cast<uint32_t>(run.length) << 8;
  const int64_t window_end = window_start_ + window_count_;
  int64_t at = head->physical;
  int64_t followed = 0;
  // The heads lie a stride apart in bytes the cache does not hold yet: those some
  // strides on are asked for while this one is looked at.
  constexpr int64_t kAhead = 16;
  while (at + kHeadSize <= window_end && at + run.stride <= size_) {
    if (at + kAhead * run.stride < window_end)
      __builtin_prefetch(&window_bytes_[at + kAhead * run.stride - window_start_]);
    const uint32_t word =
        At(at) | At(at + 1) << 8 | At(at + 2) << 16 | static_cast<uint32_t>(At(at + 3)) << 24;
    if (word != expected) break;
    at += run.stride;
    ++followed;
    if (at - checkpoints_.back().physical >= kCheckpointSpacing) {
      checkpoints_.push_back({head->logical + followed * run.length, at});
    }
  }
  run.count += followed;
  head->logical += followed * run.length;
  head->physical = at;
  return followed;
}

std::string SourceView::WordsForFormat(int64_t head, int type, int64_t next) {
  // Type 8: TimeConstant (16 bits), pack, mode (1: stereo); a sound block follows.
  // Type 9: rate (32 bits), bits per sample, channels, codec (16 bits), reserved.
  const int64_t fields = type == kExtended ? 4 : 8;
  const int64_t body = head + kHeadSize;
  const bool whole = std::min(next, size_) >= body + fields;
  if (!whole || Hold(head, kHeadSize + fields) != ReadResult::kOk) {
    return type == kExtended ? "holds stereo or packed sound" : "holds sound of another format";
  }
  if (type == kExtended) {
    if (At(body + 3) != 0) return "holds stereo sound";
    return At(body + 2) != 0 ? "holds packed sound" : "holds stereo or packed sound";
  }
  const int bits = At(body + 4);
  const int channels = At(body + 5);
  const int codec = At(body + 6) | (At(body + 7) << 8);
  if (channels == 2) return "holds stereo sound";
  if (channels > 2) return "holds " + std::to_string(channels) + "-channel sound";
  if (bits != 8) return "holds " + std::to_string(bits) + "-bit sound";
  if (codec != 0) return "holds packed sound";
  return "holds sound of another format";
}

SourceView::ReadResult SourceView::ParseHead(int64_t head, int64_t end, Block* block) {
  block->type = kBroken;
  if (const ReadResult r = Hold(head, 1); r != ReadResult::kOk) return r;
  const int type = At(head);
  if (type == kTerminator) {
    *block = {kTerminator, head + 1, head + 1, 0};
    return ReadResult::kOk;
  }
  if (type > kLastType || head + kHeadSize > end) return ReadResult::kOk;
  if (const ReadResult r = Hold(head, kHeadSize); r != ReadResult::kOk) return r;
  const int64_t length = At(head + 1) | (At(head + 2) << 8) | (At(head + 3) << 16);
  const int64_t next = head + kHeadSize + length;
  if (next > end) return ReadResult::kOk;
  *block = {type, next, head + kHeadSize, 0};
  // The fields a sound or silence block starts with; a block too short for them counts -1.
  const int64_t fields = type == kSound ? 2 : type == kSilence ? 3 : 0;
  if (length < fields) {
    block->sample_count = -1;
    return ReadResult::kOk;
  }
  if (fields > 0) {
    if (const ReadResult r = Hold(head, kHeadSize + fields); r != ReadResult::kOk) return r;
  }
  if (type == kSound) {
    block->data = head + kHeadSize + 2;
    block->sample_count = length - 2;
  } else if (type == kContinuation) {
    block->sample_count = length;
  } else if (type == kSilence) {
    block->sample_count = (At(head + 4) | (At(head + 5) << 8)) + 1;
  }
  return ReadResult::kOk;
}

SourceView::ReadResult SourceView::Read(int64_t offset, std::span<uint8_t> buffer) {
  if (buffer.empty()) return ReadResult::kOk;
  if (!merged_) {
    // What the window holds of the bytes is not read again.
    const int64_t window_end = window_start_ + window_count_;
    if (offset >= window_start_ && offset < window_end) {
      const auto take = static_cast<size_t>(
          std::min<int64_t>(window_end - offset, static_cast<int64_t>(buffer.size())));
      std::memcpy(buffer.data(), window_.data() + (offset - window_start_), take);
      offset += static_cast<int64_t>(take);
      buffer = buffer.subspan(take);
      if (buffer.empty()) return ReadResult::kOk;
    }
    return ReadAt(source_, offset, buffer);
  }
  const int64_t sample = offset - kPrefixSize;
  return mapped_ ? ReadMapped(sample, buffer) : ReadWalked(sample, buffer);
}

SourceView::ReadResult SourceView::ReadMapped(int64_t sample, std::span<uint8_t> out) {
  const int64_t end = sample + static_cast<int64_t>(out.size());
  const int64_t sound_end = std::min(end, sample_count_);
  if (end > sound_end) {
    // The terminator of the file the chain stands for.
    const int64_t past = std::max(sample, sound_end);
    std::fill(out.begin() + (past - sample), out.end(), 0);
  }
  // A read that lies before the latest one gathers its pieces back to front, so that
  // the window it ends on is where the next one starts.
  const bool backward = sample < latest_start_;
  latest_start_ = sample;
  if (sample >= sound_end) return ReadResult::kOk;

  auto run_at = [this](int64_t at) {
    if (run_hint_ < runs_.size() && runs_[run_hint_].logical <= at && at < runs_[run_hint_].end()) {
      return run_hint_;
    }
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), at,
                                        [](int64_t s, const Run& run) { return s < run.logical; });
    return static_cast<size_t>(std::prev(after) - runs_.begin());
  };
  uint8_t* const base = out.data() - sample;
  if (!backward) {
    size_t run = run_at(sample);
    for (int64_t at = sample;;) {
      const int64_t to = std::min(runs_[run].end(), sound_end);
      if (const ReadResult r = CopyRun(runs_[run], at, to, false, base + at);
          r != ReadResult::kOk) {
        return r;
      }
      at = to;
      if (at == sound_end) break;
      ++run;
    }
    run_hint_ = run;
  } else {
    size_t run = run_at(sound_end - 1);
    for (int64_t at = sound_end;;) {
      const int64_t from = std::max(runs_[run].logical, sample);
      if (const ReadResult r = CopyRun(runs_[run], from, at, true, base + from);
          r != ReadResult::kOk) {
        return r;
      }
      at = from;
      if (at == sample) break;
      --run;
    }
    run_hint_ = run;
  }
  return ReadResult::kOk;
}

SourceView::ReadResult SourceView::CopyRun(const Run& run, int64_t from, int64_t to, bool backward,
                                           uint8_t* out) {
  if (run.physical < 0) {
    std::fill(out, out + (to - from), kSilenceByte);
    return ReadResult::kOk;
  }
  auto start_of = [&run](int64_t block) { return run.logical + block * run.length; };
  int64_t low = (from - run.logical) / run.length;  // the blocks not yet copied
  int64_t high = (to - 1 - run.logical) / run.length;
  // The blocks wanted whole; a piece of a block can only be wanted at either end.
  const int64_t whole_low = from > start_of(low) ? low + 1 : low;
  const int64_t whole_high = to < start_of(high) + run.length ? high - 1 : high;
  while (low <= high) {
    const int64_t block = backward ? high : low;
    const int64_t data = run.physical + block * run.stride;
    if (block >= whole_low && block <= whole_high && data >= window_start_ &&
        data + run.length <= window_start_ + window_count_) {
      // This block and the whole ones beside it that the window holds too, in one loop.
      int64_t first = block, count = 1;
      if (run.stride > 0 && !backward) {
        const int64_t fit = (window_start_ + window_count_ - data - run.length) / run.stride + 1;
        count = std::min(whole_high - block + 1, fit);
      } else if (run.stride > 0) {
        count = std::min(block - whole_low + 1, (data - window_start_) / run.stride + 1);
        first = block - count + 1;
      }
      CopyStrided(window_bytes_ + (run.physical + first * run.stride - window_start_), run.length,
                  run.stride, count, out + (start_of(first) - from));
      if (backward) {
        high -= count;
      } else {
        low += count;
      }
      continue;
    }
    const int64_t piece_from = std::max(from, start_of(block));
    const int64_t piece_to = std::min(to, start_of(block) + run.length);
    if (const ReadResult r =
            Copy(data + (piece_from - start_of(block)),
                 {out + (piece_from - from), static_cast<size_t>(piece_to - piece_from)}, backward);
        r != ReadResult::kOk) {
      return r;
    }
    if (backward) {
      --high;
    } else {
      ++low;
    }
  }
  return ReadResult::kOk;
}

SourceView::ReadResult SourceView::ReadWalked(int64_t sample, std::span<uint8_t> out) {
  // The nearest known head at or before the sample: a checkpoint, or where the latest
  // read stopped (the next one, when reading front to back).
  auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), sample,
                                [](int64_t s, const Mark& m) { return s < m.logical; });
  Mark head = *std::prev(after);
  if (cursor_.logical <= sample && cursor_.physical > head.physical) head = cursor_;

  size_t filled = 0;
  while (filled < out.size()) {
    const int64_t wanted = sample + static_cast<int64_t>(filled);
    if (wanted >= sample_count_) {
      out[filled++] = 0;  // the terminator of the file the chain stands for
      continue;
    }
    // The examined chain holds every sample; a head that differs is a changed file.
    if (head.physical >= chain_end_) return ReadResult::kShort;
    Block block;
    if (const ReadResult r = ParseHead(head.physical, chain_end_, &block); r != ReadResult::kOk) {
      return r;
    }
    if (block.type < kSound || block.type > kText || block.sample_count < 0) {
      return ReadResult::kShort;
    }
    const int64_t block_end = head.logical + block.sample_count;
    if (wanted < block_end) {
      const auto take = static_cast<size_t>(
          std::min<int64_t>(block_end - wanted, static_cast<int64_t>(out.size() - filled)));
      const std::span<uint8_t> piece = out.subspan(filled, take);
      if (block.type == kSilence) {
        std::fill(piece.begin(), piece.end(), kSilenceByte);
      } else if (const ReadResult r = Copy(block.data + (wanted - head.logical), piece);
                 r != ReadResult::kOk) {
        return r;
      }
      filled += take;
      if (wanted + static_cast<int64_t>(take) < block_end) break;  // stopped inside it
    }
    head = {block_end, block.next};
  }
  cursor_ = head;
  return ReadResult::kOk;
}

SourceView::ReadResult SourceView::Hold(int64_t physical, int64_t count) {
  if (physical >= window_start_ && physical + count <= window_start_ + window_count_) {
    return ReadResult::kOk;
  }
  auto bounds = [&](int64_t span) {
    const int64_t start = physical / span * span;
    // A head across the window's end takes the page after it too.
    const int64_t reach = physical + count > start + span ? span + fileio::kPageSize : span;
    return std::pair(start, std::max(std::min(size_, start + reach), physical + count));
  };
  if (mapping_ != nullptr) {
    const auto [start, end] = bounds(head_span_ == kWindowSize ? kMappedSpan : head_span_);
    if (mapping_->Map(source_, start, static_cast<size_t>(end - start))) {
      window_bytes_ = mapping_->data();
      window_start_ = start;
      window_count_ = end - start;
      return ReadResult::kOk;
    }
    mapping_ = nullptr;  // the file cannot be mapped: it is read
  }
  const auto [start, end] = bounds(head_span_);
  window_bytes_ = window_.data();
  window_start_ = start;
  window_count_ = 0;
  buffer_start_ = start;
  buffer_count_ = 0;
  const ReadResult r = ReadAt(source_, start, {window_.data(), static_cast<size_t>(end - start)});
  if (r == ReadResult::kOk) window_count_ = buffer_count_ = end - start;
  return r;
}

SourceView::ReadResult SourceView::Copy(int64_t physical, std::span<uint8_t> out, bool backward) {
  while (!out.empty()) {
    const auto size = static_cast<int64_t>(out.size());
    const int64_t window_end = window_start_ + window_count_;
    // The end of the piece that is read first: its first byte, or its last going backward.
    const int64_t at = backward ? physical + size - 1 : physical;
    if (at >= window_start_ && at < window_end) {
      if (backward) {
        const int64_t take = std::min(size, at + 1 - window_start_);
        std::memcpy(out.data() + (size - take), window_bytes_ + (at + 1 - take - window_start_),
                    static_cast<size_t>(take));
        out = out.first(static_cast<size_t>(size - take));
      } else {
        const int64_t take = std::min(size, window_end - at);
        std::memcpy(out.data(), window_bytes_ + (at - window_start_), static_cast<size_t>(take));
        physical += take;
        out = out.subspan(static_cast<size_t>(take));
      }
      continue;
    }
    if (size >= kDirectRead) return ReadAt(source_, physical, out);
    if (const ReadResult r = Hold(at, 1); r != ReadResult::kOk) return r;
  }
  return ReadResult::kOk;
}

}  // namespace voc
