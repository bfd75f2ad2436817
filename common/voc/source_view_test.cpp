/*
 * Builds VOC files in memory, writes them to a test directory and checks how SourceView judges and
 * reads them. Small builders put together headers, blocks and samples, and StandsFor makes the
 * expected single-block file from the same samples, so the expected bytes do not depend on the
 * code under test. The fixture opens a file, takes its length and hands both to
 * SourceView::Examine; tests then read through the resulting view while the fixture keeps the
 * handle open. Other tests count, fail or shorten system calls, change the file between steps, or
 * take their input from FFmpeg and SoX when those are installed.
 */
#include "common/voc/source_view.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/fileio/testing/syscall_faults.h"
#include "common/fileio/testing/test_directory.h"

namespace voc {
namespace {

using Bytes = std::vector<uint8_t>;
using Verdict = SourceCheck::Verdict;
using ReadResult = SourceView::ReadResult;

constexpr uint8_t kRate = 166;  // 11111 Hz

// Twenty bytes of text and six more make 26, so the first block's 4-byte head and its two leading
// payload bytes end exactly at kPrefixSize, and samples start at byte 32.
Bytes Header() {
  const std::string text = "Creative Voice File\x1a";
  Bytes bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), {0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11});
  return bytes;
}

Bytes Block(int type, const Bytes& payload) {
  // The length field holds 24 bits, so a payload of 2^24 bytes or more would lose its high part
  // here. The largest one built in these tests is 16000002 bytes.
  const auto n = static_cast<uint32_t>(payload.size());
  Bytes bytes = {static_cast<uint8_t>(type), static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                 static_cast<uint8_t>(n >> 16)};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// Samples that never repeat the SilenceByte pattern, so that a misplaced piece shows.
Bytes Samples(size_t count, int seed) {
  Bytes bytes(count);
  // The i / 251 term keeps the pattern from repeating every 256 samples. Since 256 * 7 is 0 modulo
  // 256, samples 0 and 256 would otherwise be equal, and a piece misplaced by one whole
  // FFmpeg-sized block would go unnoticed.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed * 31 + i / 251);
  return bytes;
}

Bytes Sound(const Bytes& samples, uint8_t rate = kRate, uint8_t pack = 0) {
  // The rate and pack bytes count toward the BlockLength, so n samples give n + 2. That agrees
  // with the file length less 31 when the file is header, this block and terminator: n + 33 - 31.
  Bytes payload = {rate, pack};
  payload.insert(payload.end(), samples.begin(), samples.end());
  return Block(1, payload);
}
// The stored count is one less than the samples it stands for: Silence(99) is expected to read as
// 100 bytes of kSilenceByte.
Bytes Silence(uint16_t count) {
  return Block(3, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), kRate});
}
// A terminator is a type byte alone, with no length field after it, which is why it is not made
// with Block.
const Bytes kTerminator = {0};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The single-block file a chain of `samples` stands for, made without the view.
Bytes StandsFor(const Bytes& samples, uint8_t rate = kRate, const Bytes& header = Header()) {
  return Join({header, Sound(samples, rate), kTerminator});
}

// What the view gives for a file: its verdict, and for a readable one every byte as read.
struct Viewed {
  SourceCheck check;
  SourceView view;
  Bytes bytes;  // the prefix, then bytes 32 to length() read in one go
};

class SourceViewTest : public fileio::TestDirectory {
 protected:
  void TearDown() override {
    // A test that skips before opening anything leaves kNoFile here, and then there is nothing to
    // close.
    if (handle_ != fileio::kNoFile) fileio::FileClose(handle_);
    fileio::TestDirectory::TearDown();
  }

  static void Put(const std::string& name, const Bytes& bytes) {
    WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  // Opens `name` (closing the previous one) and examines it.
  SourceCheck Examine(const std::string& name, SourceView* view) {
    if (handle_ != fileio::kNoFile) fileio::FileClose(handle_);
    handle_ = fileio::FileOpen(name, fileio::Access::kRead);
    EXPECT_NE(handle_, fileio::kNoFile) << name;
    const int32_t size = fileio::FileLength(handle_);
    return SourceView::Examine(handle_, size, view);
  }

  // For a file that is not readable the result carries the verdict alone, and bytes stays empty.
  Viewed View(const Bytes& file) {
    Put("SRC.VOC", file);
    Viewed viewed;
    viewed.check = Examine("SRC.VOC", &viewed.view);
    if (viewed.check.verdict != Verdict::kReadable) return viewed;
    const SourceView& view = viewed.view;
    viewed.bytes.assign(view.prefix().begin(), view.prefix().end());
    // A file shorter than the prefix has a length() below 32 although prefix() still gives 32
    // bytes, so there is nothing left to read.
    if (view.length() > kPrefixSize) {
      Bytes rest(static_cast<size_t>(view.length() - kPrefixSize));
      EXPECT_EQ(viewed.view.Read(kPrefixSize, rest), ReadResult::kOk);
      viewed.bytes.insert(viewed.bytes.end(), rest.begin(), rest.end());
    }
    return viewed;
  }

  // Stays open after Examine returns, because view.Read takes no handle of its own. Only the
  // latest file is open.
  fileio::FileHandle handle_ = fileio::kNoFile;
};

TEST_F(SourceViewTest, ChainsAreReadAsTheyStandMergedOrRefused) {
  const Bytes a = Samples(242, 1), b = Samples(256, 2), c = Samples(77, 3);
  // The sound payload is 244 bytes, so the BlockLength bytes at 27 to 29 are 244, 0, 0. The two
  // copies below each change one of these and leave the rest of the file alone.
  const Bytes single = Join({Header(), Sound(a), kTerminator});
  Bytes wrong_length = single;  // BlockLength 10: the "next head" is a sample, 187
  wrong_length[27] = 10;
  Bytes past_end = single;
  // Byte 29 is the high byte of the BlockLength, so the block now claims 65536 + 244 = 65780 bytes
  // in a file of 275.
  past_end[29] = 1;
  Bytes sox_nine = Join({Header(), Block(9, Bytes(12 + 40, 3)), kTerminator});
  sox_nine[27] -= 8;
  // Ten bytes that begin with the five of kVocStart: enough to be taken as a VOC file, but too
  // short to fill a prefix.
  Bytes header_only_creat = Bytes{'C', 'r', 'e', 'a', 't', 9, 9, 9, 9, 9};
  // What Silence(99) in the table has to turn into.
  const Bytes silent(100, kSilenceByte);
  const Bytes ab = Join({a, b}), abc = Join({a, b, b, c});

  // A readable row without stands_for must come back as its own bytes, even when it holds several
  // blocks: a byte after the terminator or a block type above 9 keeps a chain from being merged.
  // For a refused row, detail is the full text of Told(), which names the block type or value that
  // caused the refusal; with repeat blocks 6 and 7 present it is the 6, which comes first.
  const struct {
    const char* name;
    Bytes file;
    Verdict verdict;
    std::string detail;
    std::optional<Bytes> stands_for;  // a merged chain: the single-block file it stands for
  } cases[] = {
      {"single block", single, Verdict::kReadable, "", {}},
      {"single block, no terminator", Join({Header(), Sound(a)}), Verdict::kReadable, "", {}},
      {"single packed block",
       Join({Header(), Sound(a, kRate, 1), kTerminator}),
       Verdict::kReadable,
       "",
       {}},
      {"wrong BlockLength", wrong_length, Verdict::kReadable, "", {}},
      {"BlockLength past the end", past_end, Verdict::kReadable, "", {}},
      {"bytes after the terminator",
       Join({Header(), Sound(a), Block(2, b), kTerminator, {5}}),
       Verdict::kReadable,
       "",
       {}},
      {"type above 9",
       Join({Header(), Sound(a), Block(10, b), kTerminator}),
       Verdict::kReadable,
       "",
       {}},
      {"Creat, shorter than a prefix", header_only_creat, Verdict::kReadable, "", {}},
      {"1 + 2 as FFmpeg writes it",
       Join({Header(), Sound(a), Block(2, b), Block(2, b), Block(2, c), kTerminator}),
       Verdict::kReadable, "", StandsFor(abc)},
      {"1 + 2, the last block reaching the last byte", Join({Header(), Sound(a), Block(2, b)}),
       Verdict::kReadable, "", StandsFor(ab)},
      {"an empty sound block, then continuations",
       Join({Header(), Sound({}), Block(2, b), Block(2, b), Block(2, b), kTerminator}),
       Verdict::kReadable, "", StandsFor(Join({b, b, b}))},
      {"1 + 1 at one rate", Join({Header(), Sound(a), Sound(b), kTerminator}), Verdict::kReadable,
       "", StandsFor(ab)},
      {"silence, marker and text",
       Join({Header(), Sound(a), Silence(99), Block(4, {1, 0}), Block(5, {'h', 'i', 0}),
             Block(2, c), kTerminator}),
       Verdict::kReadable, "", StandsFor(Join({a, silent, c}))},
      {"type 9",
       Join({Header(), Block(9, Bytes(12 + 40, 3)), kTerminator}),
       Verdict::kUnsupported,
       "holds 3-channel sound (block type 9)",
       {}},
      {"type 8 then 1",
       Join({Header(), Block(8, {0, 0, 0, 1}), Sound(a), kTerminator}),
       Verdict::kUnsupported,
       "holds stereo sound (block type 8)",
       {}},
      {"repeat 6 and 7",
       Join({Header(), Sound(a), Block(6, {3, 0}), Block(2, b), Block(7, {}), kTerminator}),
       Verdict::kUnsupported,
       "repeats its sound (block type 6)",
       {}},
      {"first block not type 1",
       Join({Header(), Block(2, b), Sound(a), kTerminator}),
       Verdict::kUnsupported,
       "starts with no sound block (block type 2)",
       {}},
      {"two rates",
       Join({Header(), Sound(a), Sound(b, 131), kTerminator}),
       Verdict::kUnsupported,
       "changes its sample rate (two TimeConstants)",
       {}},
      {"packed chain",
       Join({Header(), Sound(a, kRate, 1), Block(2, b), kTerminator}),
       Verdict::kUnsupported,
       "holds packed sound (PackByte 1)",
       {}},
      {"short silence block",
       Join({Header(), Sound(a), Block(3, {9, 0}), kTerminator}),
       Verdict::kUnsupported,
       "has a cut-off silence block (block type 3)",
       {}},
      {"no sound, only the terminator",
       Join({Header(), kTerminator}),
       Verdict::kUnsupported,
       "holds no sound (no block of type 1)",
       {}},
      {"no Creat", Bytes{'R', 'I', 'F', 'F', 1, 2, 3, 4, 5, 6, 7, 8}, Verdict::kNotVoc, "", {}},
      {"empty", Bytes{}, Verdict::kNotVoc, "", {}},
      {"4 bytes", Bytes{'C', 'r', 'e', 'a'}, Verdict::kNotVoc, "", {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Viewed viewed = View(row.file);
    EXPECT_EQ(viewed.check.verdict, row.verdict);
    // Told() is asked only for unsupported files; for the other verdicts both sides are empty
    // strings.
    EXPECT_EQ(viewed.check.verdict == Verdict::kUnsupported ? viewed.check.Told() : "", row.detail);
    if (row.verdict != Verdict::kReadable) continue;
    // Checked apart from the bytes, so that a file read as it stands is also known not to have
    // gone through merging.
    EXPECT_EQ(viewed.view.merged(), row.stands_for.has_value());
    if (row.stands_for) {
      EXPECT_EQ(viewed.view.length(), static_cast<int64_t>(row.stands_for->size()));
      EXPECT_EQ(viewed.bytes, *row.stands_for);
    } else {
      // Byte for byte: the file's own bytes, a prefix short of 32 filled with silence.
      Bytes own = row.file;
      // Only the bytes are padded. For the 10-byte file the view gives 32 bytes, the last 22 of
      // them kSilenceByte, while length() stays 10 as the next check demands.
      if (own.size() < kPrefixSize) own.resize(kPrefixSize, kSilenceByte);
      EXPECT_EQ(viewed.view.length(), static_cast<int64_t>(row.file.size()));
      EXPECT_EQ(viewed.bytes, own);
    }
  }
}

// Runs a shell command; its standard output, or nothing when it fails.
std::optional<Bytes> Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  Bytes out;
  uint8_t buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.insert(out.end(), buffer, buffer + got);
  // A command that fails after writing something gives nothing instead of its partial output; one
  // that succeeds silently gives an empty vector, which is a different result.
  if (pclose(pipe) != 0) return {};
  return out;
}

bool Have(const std::string& tool) {
  // The shell's own lookup decides, through its exit status; both output streams are discarded to
  // keep the test log readable.
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Files that FFmpeg and SoX write, made during the test.
class SourceViewToolsTest : public SourceViewTest {};

TEST_F(SourceViewToolsTest, FfmpegsChainReadsAsTheSamplesThatFfmpegAndSoxDecode) {
  // A missing tool skips the test, but a tool that is present and fails to make the file is a test
  // failure.
  if (!Have("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  ASSERT_EQ(std::system("ffmpeg -loglevel error -y -f lavfi -i sine=f=440:d=3 -ac 1 -ar 11025 "
                        "-c:a pcm_u8 y.voc"),
            0);
  const std::optional<Bytes> decoded = Output("ffmpeg -loglevel error -i y.voc -f u8 -");
  ASSERT_TRUE(decoded.has_value());
  // Three seconds at 11025 Hz come to about 33075 samples, so this catches an empty or cut-off
  // decode before it is used as the reference.
  ASSERT_GT(decoded->size(), 33000u);
  const Bytes file = [] {
    const std::string text = ReadFile("y.voc");
    return Bytes(text.begin(), text.end());
  }();
  const Viewed viewed = View(file);
  ASSERT_EQ(viewed.check.verdict, Verdict::kReadable);
  // Without this, an FFmpeg that wrote a single block would let the test pass without any merging
  // taking place.
  ASSERT_TRUE(viewed.view.merged());
  // The expected file takes its TimeConstant (byte 30) and its first 26 bytes from FFmpeg's own
  // output, since its header need not match Header().
  EXPECT_EQ(viewed.bytes, StandsFor(*decoded, file[30], Bytes(file.begin(), file.begin() + 26)));
  if (Have("sox")) {
    // Output gives nothing when sox fails, and that compares unequal to the decoded samples, so a
    // failing sox is reported too.
    EXPECT_EQ(Output("sox y.voc -t raw -"), decoded);
  }
}

TEST_F(SourceViewToolsTest,
       SoxsSixteenBitAndStereoFilesAreRefusedAndItsEightBitMonoReadAsItStands) {
  if (!Have("sox")) GTEST_SKIP() << "sox is not installed";
  ASSERT_EQ(std::system("sox -n -b 16 -r 8000 x.voc synth 0.5 sine 440 && "
                        "sox -n -b 8 -r 8000 z.voc synth 0.5 sine 440"),
            0);
  ASSERT_EQ(std::system("sox -n -b 8 -c 2 -r 8000 s.voc synth 0.5 sine 440"), 0);
  // One view serves all three files, so the last examination must succeed on an object that has
  // just been through two refusals.
  SourceView view;
  const SourceCheck wide = Examine("x.voc", &view);
  EXPECT_EQ(wide.verdict, Verdict::kUnsupported);
  EXPECT_EQ(wide.Told(), "holds 16-bit sound (block type 9)");
  const SourceCheck stereo = Examine("s.voc", &view);
  EXPECT_EQ(stereo.verdict, Verdict::kUnsupported);
  EXPECT_EQ(stereo.Told(), "holds stereo sound (block type 8)");
  const SourceCheck narrow = Examine("z.voc", &view);
  EXPECT_EQ(narrow.verdict, Verdict::kReadable);
  // Not merged and as long as the file itself: the signs of a file that is read as it stands.
  EXPECT_FALSE(view.merged());
  EXPECT_EQ(view.length(), static_cast<int64_t>(std::filesystem::file_size("z.voc")));
}

// A long chain of every kept block kind and many sizes, with the file it stands for.
struct LongChain {
  Bytes file, stands_for;
};
// Builds the file and its expected samples side by side. The fixed seed makes each run use the
// same chain, so a failing offset can be reproduced.
LongChain MakeLongChain(int block_count) {
  std::mt19937 random(13);
  Bytes samples = Samples(1000, 0);
  Bytes file = Join({Header(), Sound(samples)});
  auto append = [&file](const Bytes& block) {
    file.insert(file.end(), block.begin(), block.end());
  };
  // The value 256 appears three times to make runs of equal blocks likelier, its neighbours 255
  // and 4095 break such runs by one byte, 0 gives blocks without samples, and 200000 is larger
  // than a 128 KB batch.
  const size_t sizes[] = {0, 1, 255, 256, 256, 256, 3000, 4095, 4096, 70000, 200000};
  for (int i = 0; i < block_count; ++i) {
    // Out of ten kinds, 0 is a new sound block, 1 to 5 are continuations, 6 and 7 silence, 8 a
    // marker and 9 a text.
    const int kind = static_cast<int>(random() % 10);
    if (kind < 6) {
      const Bytes piece = Samples(sizes[random() % std::size(sizes)], i);
      append(kind == 0 ? Sound(piece) : Block(2, piece));
      samples.insert(samples.end(), piece.begin(), piece.end());
    } else if (kind < 8) {
      const auto count = static_cast<uint16_t>(random() % 3000);
      append(Silence(count));
      // One more than the stored count, so a count of 0 still adds one sample.
      samples.insert(samples.end(), count + 1, kSilenceByte);
    } else {
      // Markers and texts add nothing to the expected samples; the view has to step over them,
      // including those with an empty payload.
      append(Block(kind == 8 ? 4 : 5, Bytes(random() % 9, 'x')));
    }
  }
  return {Join({file, kTerminator}), StandsFor(samples)};
}

TEST_F(SourceViewTest, ReadsAcrossCheckpointsFrontToBackBackToFrontAndAtRandom) {
  const LongChain chain = MakeLongChain(600);
  ASSERT_GT(chain.file.size(), 4u * 1024 * 1024);  // many checkpoints
  Put("LONG.VOC", chain.file);
  SourceView view;
  ASSERT_EQ(Examine("LONG.VOC", &view).verdict, Verdict::kReadable);
  ASSERT_TRUE(view.merged());
  const auto length = static_cast<int64_t>(chain.stands_for.size());
  ASSERT_EQ(view.length(), length);
  EXPECT_TRUE(std::equal(view.prefix().begin(), view.prefix().end(), chain.stands_for.begin()));

  // An ASSERT inside this lambda leaves the lambda only, so the loops below go on after a mismatch
  // and report the later ones as well.
  auto check = [&](int64_t offset, int64_t count) {
    Bytes got(static_cast<size_t>(count));
    ASSERT_EQ(view.Read(offset, got), ReadResult::kOk) << offset;
    ASSERT_TRUE(std::equal(got.begin(), got.end(), chain.stands_for.begin() + offset))
        << offset << " + " << count;
  };
  for (int64_t offset = kPrefixSize; offset < length; offset += 128 * 1024) {
    check(offset, std::min<int64_t>(128 * 1024, length - offset));
  }
  for (int64_t end = length; end > kPrefixSize; end -= 10240) {
    // The last step is cut at byte 32, since the prefix is compared on its own above.
    const int64_t start = std::max<int64_t>(kPrefixSize, end - 10240);
    check(start, end - start);
  }
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    const int64_t offset = kPrefixSize + static_cast<int64_t>(random() % (length - kPrefixSize));
    // The count stays within the file: length - offset is at least 1, so the modulus is not zero,
    // and 1 plus a remainder below it reaches length at most. At the last byte the count is 1.
    check(offset, 1 + static_cast<int64_t>(random() % std::min<int64_t>(300000, length - offset)));
  }
}

TEST_F(SourceViewTest, ExaminationAndReadsEitherWayTakeOneReadPerWindow) {
  // 16 MB: one block, and blocks of 256 as FFmpeg writes them.
  const Bytes big = Samples(16000000, 4);
  Put("ONE.VOC", Join({Header(), Sound(big), kTerminator}));
  Bytes many = Join({Header(), Sound(Samples(240, 5))});
  for (size_t at = 0; at + 256 <= big.size(); at += 256) {
    // A type 2 head with length bytes 0, 1, 0, which is 256 with the low byte first. 16000000
    // samples divide into exactly 62500 such blocks.
    many.insert(many.end(), {2, 0, 1, 0});
    many.insert(many.end(), big.begin() + at, big.begin() + at + 256);
  }
  Put("MANY.VOC", Join({many, kTerminator}));
  // The added byte is the terminator, which is joined only when the file is written. The size
  // comes to 16250273.
  const int64_t size = static_cast<int64_t>(many.size() + 1);

  // Where the file can be mapped, the examination reads its first window alone and looks
  // at the heads past it in place; where it cannot, it reads them.
  for (const bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "mapped" : "read");
    fileio::SyscallFaults counts;
    // Failing the first two map calls sends the examinations whose reads are counted, one for each
    // file, down the reading path. The third examination finishes before its count is taken, so it
    // needs no fault.
    if (!mapped) {
      counts.FailNth(fileio::Syscall::kMap, 1, ENODEV);
      counts.FailNth(fileio::Syscall::kMap, 2, ENODEV);
    }
    fileio::ScopedSyscallFaults counting(counts);
    SourceView view;
    ASSERT_EQ(Examine("ONE.VOC", &view).verdict, Verdict::kReadable);
    EXPECT_LE(counts.Count(fileio::Syscall::kPread), mapped ? 1 : 3);
    // The run's first batch is the one the examination read.
    int before = counts.Count(fileio::Syscall::kPread);
    // Reaches from the end of the prefix to byte 128 KB of the file, so the batch lies wholly in
    // the first window. When mapped, that window is still held and no read is needed; otherwise
    // one read is.
    Bytes batch(128 * 1024 - kPrefixSize);
    ASSERT_EQ(view.Read(kPrefixSize, batch), ReadResult::kOk);
    EXPECT_EQ(counts.Count(fileio::Syscall::kPread) - before, mapped ? 0 : 1);
    EXPECT_TRUE(std::equal(batch.begin(), batch.end(), big.begin()));

    before = counts.Count(fileio::Syscall::kPread);
    ASSERT_EQ(Examine("MANY.VOC", &view).verdict, Verdict::kReadable);
    ASSERT_TRUE(view.merged());
    // For the file of 16250273 bytes the limit without mapping is 247 + 2 = 249 reads, against
    // 62500 heads to look at.
    EXPECT_LE(counts.Count(fileio::Syscall::kPread) - before, mapped ? 1 : size / (64 * 1024) + 2);

    // Back to front in chunks of 10240: one window for each checkpoint passed.
    const int start = counts.Count(fileio::Syscall::kPread);
    Bytes chunk(10240);
    // Stops when less than a whole chunk is left above the prefix. Some 1560 chunks are read, so a
    // read for each would go far over the limit of 249 below.
    for (int64_t offset = view.length() - 10240; offset >= kPrefixSize; offset -= 10240) {
      ASSERT_EQ(view.Read(offset, chunk), ReadResult::kOk);
    }
    EXPECT_LE(counts.Count(fileio::Syscall::kPread) - start, size / (64 * 1024) + 2);

    // Front to back in batches of 128 KB, as the converters read: each window once.
    ASSERT_EQ(Examine("MANY.VOC", &view).verdict, Verdict::kReadable);
    // Taken after the examination, so that only the reads made by the batches count.
    const int forward = counts.Count(fileio::Syscall::kPread);
    batch.resize(128 * 1024);
    for (int64_t offset = kPrefixSize; offset < view.length(); offset += 128 * 1024) {
      const auto count = std::min<int64_t>(128 * 1024, view.length() - offset);
      ASSERT_EQ(view.Read(offset, std::span(batch).first(count)), ReadResult::kOk);
    }
    // The limit is 123 + 1 = 124 for 123 batches. A batch of 128 KB of samples spans 133120 bytes
    // of the file with its heads, more than one window, so hardly any window can be read twice.
    EXPECT_LE(counts.Count(fileio::Syscall::kPread) - forward, size / (128 * 1024) + 1);
  }
}

// The file shrinks after its size was taken, just before the examination maps the part
// past its first window: the looks past its new end find zeros instead of the program
// ending by SIGBUS, and the walk by reads that follows tells a short file.
TEST_F(SourceViewTest, AFileThatShrinksUnderTheMappingIsShortAndTheFaultHandlerGoesAgain) {
  const Bytes samples = Samples(600000, 8);
  Bytes chain = Join({Header(), Sound(Samples(240, 5))});
  for (size_t at = 0; at + 256 <= samples.size(); at += 256) {
    chain = Join({chain, Block(2, Bytes(samples.begin() + at, samples.begin() + at + 256))});
  }
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"one block", Join({Header(), Sound(samples), kTerminator})},
      {"a chain", Join({chain, kTerminator})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put("SRC.VOC", c.file);
    struct sigaction before = {};
    // With a null second argument sigaction only reports the current handler, so the test changes
    // nothing itself.
    sigaction(SIGBUS, nullptr, &before);
    fileio::SyscallFaults faults;
    // The cut falls after Examine took the length and after the first window was read. 200 KB lies
    // past the end of that 128 KB window, so only the looks through the mapping, and the reads
    // after them, meet the missing part.
    faults.BeforeNth(fileio::Syscall::kMap, 1,
                     [] { std::filesystem::resize_file("SRC.VOC", 200 * 1024); });
    fileio::ScopedSyscallFaults installed(faults);
    SourceView view;
    EXPECT_EQ(Examine("SRC.VOC", &view).verdict, Verdict::kReadFailed);
    EXPECT_EQ(fileio::FileError(), fileio::kShortRead);
    // Shows that the shrinking step did run, since it hangs on the first map call, and that the
    // mapping is not tried a second time.
    EXPECT_EQ(faults.Count(fileio::Syscall::kMap), 1);
    struct sigaction after = {};
    sigaction(SIGBUS, nullptr, &after);
    // A handler put in for the time of the mapping must be gone again, or later bus errors in the
    // program would be caught by it.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  }
}

TEST_F(SourceViewTest, FailedAndShortReadsAreTold) {
  const Bytes merged_file =
      Join({Header(), Sound(Samples(3000, 1)), Block(2, Samples(400000, 2)), kTerminator});
  const Bytes single_file = Join({Header(), Sound(Samples(400000, 3)), kTerminator});
  for (const Bytes* file : {&merged_file, &single_file}) {
    SCOPED_TRACE(file == &merged_file ? "merged" : "single");
    Put("SRC.VOC", *file);
    SourceView view;
    {
      // Each set of faults lives in its own block, so that it is taken out before the next step
      // and the plain examination further down runs without faults.
      fileio::SyscallFaults faults;
      faults.FailNth(fileio::Syscall::kPread, 1, EIO);
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_EQ(Examine("SRC.VOC", &view).verdict, Verdict::kReadFailed);
      EXPECT_NE(fileio::FileError(), 0);
      EXPECT_NE(fileio::FileError(), fileio::kShortRead);
    }
    {
      // The size promised more than the first read gave.
      fileio::SyscallFaults faults;
      faults.ShortenNth(fileio::Syscall::kPread, 1, 100);
      // The first read gives 100 bytes and the next gives none, which stands for the end of the
      // file. This has to be told as a short read, unlike the EIO above, which must keep another
      // error number.
      faults.ShortenNth(fileio::Syscall::kPread, 2, 0);
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_EQ(Examine("SRC.VOC", &view).verdict, Verdict::kReadFailed);
      EXPECT_EQ(fileio::FileError(), fileio::kShortRead);
    }
    ASSERT_EQ(Examine("SRC.VOC", &view).verdict, Verdict::kReadable);
    Bytes tail(2000);
    // The last 2000 bytes lie about 400000 bytes into the view, far past the first 128 KB, so
    // reading them needs a fresh read that the fault can hit.
    const int64_t near_end = view.length() - static_cast<int64_t>(tail.size());
    {
      fileio::SyscallFaults faults;
      faults.FailNth(fileio::Syscall::kPread, 1, EIO);
      fileio::ScopedSyscallFaults installed(faults);
      EXPECT_EQ(view.Read(near_end, tail), ReadResult::kFailed);
      EXPECT_NE(fileio::FileError(), 0);
    }
    // The file shrinks between the examination and the read.
    std::filesystem::resize_file("SRC.VOC", file->size() / 2);
    // The same view has just failed with EIO. It must try the file again and find the end, not
    // serve bytes left from the failed attempt or repeat the old error.
    EXPECT_EQ(view.Read(near_end, tail), ReadResult::kShort);
  }
}

// Thousands of continuations of one size, as FFmpeg writes them, over several windows,
// with one block that breaks their pattern: at a head that crosses a window's end, and
// at one inside a window.
TEST_F(SourceViewTest, EqualContinuationsAreFollowedAcrossWindowsAndAHeadOutOfTheirPatternIsSeen) {
  constexpr int kBlocks = 2200;
  constexpr int64_t kWindow = 128 * 1024;
  // A first block of this length puts the head of continuation `crossing` two bytes
  // before the first window's end.
  const int crossing = 503;
  // Works out to 131072 - 2 - 32 - 130780 = 258 samples. Continuation 0 then has its head at byte
  // 290 and continuation 503 at 131070, so two bytes of that head fall on each side of the
  // window's end.
  const Bytes first = Samples(static_cast<size_t>(kWindow - 2 - kPrefixSize - 260 * crossing), 9);
  ASSERT_EQ((Header().size() + 6 + first.size() + 260 * crossing) % kWindow, kWindow - 2);
  // Its head is at 290 + 1500 * 260 = 390290, which is 2926 bytes before the next multiple of 128
  // KB.
  const int inside = 1500;

  struct Odd {
    const char* name;
    Bytes block;
    std::optional<Bytes> samples;  // what it adds to the sound; none: the chain is refused
  };
  const Bytes short_piece = Samples(255, 4);
  // Each block breaks the run of 260-byte continuations in its own way. The shorter one moves all
  // later heads by a byte. Silence adds the usual 256 samples from only 7 bytes. The sound block
  // has the same BlockLength as its neighbours, 254 + 2 = 256, and differs in the type byte, so
  // comparing lengths alone would take its rate and pack bytes for samples. The first entry keeps
  // the pattern, as a control.
  const Odd odds[] = {
      {"none", Block(2, Samples(256, 5)), Samples(256, 5)},
      {"a shorter continuation", Block(2, short_piece), short_piece},
      {"silence", Silence(255), Bytes(256, kSilenceByte)},
      {"a sound block", Sound(Samples(254, 6)), Samples(254, 6)},
      {"a stereo head", Block(8, {0, 0, 0, 1}), std::nullopt},
  };
  for (const int at : {crossing, inside}) {
    for (const Odd& odd : odds) {
      for (const bool mapped : {true, false}) {
        SCOPED_TRACE(std::string(odd.name) + " at block " + std::to_string(at) +
                     (mapped ? ", mapped" : ", read"));
        Bytes file = Join({Header(), Sound(first)});
        Bytes samples = first;
        for (int i = 0; i < kBlocks; ++i) {
          // The odd block takes the place of a continuation, so the heads before it stay where
          // they were worked out to be.
          if (i == at) {
            file.insert(file.end(), odd.block.begin(), odd.block.end());
            if (odd.samples)
              samples.insert(samples.end(), odd.samples->begin(), odd.samples->end());
            continue;
          }
          const Bytes piece = Samples(256, i), block = Block(2, piece);
          file.insert(file.end(), block.begin(), block.end());
          samples.insert(samples.end(), piece.begin(), piece.end());
        }
        file = Join({file, kTerminator});
        Put("SRC.VOC", file);
        SourceView view;
        fileio::SyscallFaults faults;
        if (!mapped) faults.FailNth(fileio::Syscall::kMap, 1, ENODEV);
        std::optional<fileio::ScopedSyscallFaults> installed(std::in_place, faults);
        const SourceCheck check = Examine("SRC.VOC", &view);
        // The faults are taken out before any reading, so they affect the examination alone. The
        // optional is there to allow this before the end of the scope.
        installed.reset();
        if (!odd.samples) {
          EXPECT_EQ(check.verdict, Verdict::kUnsupported);
          // The field holds just the part that Told() puts in brackets after its sentence.
          EXPECT_EQ(check.detail, "block type 8");
          continue;
        }
        ASSERT_EQ(check.verdict, Verdict::kReadable);
        ASSERT_TRUE(view.merged());
        const Bytes stands_for = StandsFor(samples);
        ASSERT_EQ(view.length(), static_cast<int64_t>(stands_for.size()));
        EXPECT_TRUE(std::equal(view.prefix().begin(), view.prefix().end(), stands_for.begin()));
        // Front to back in batches as the converters read, then back to front in VOCBACK's
        // chunks.
        Bytes got(stands_for.size(), 0xEE);
        std::copy(view.prefix().begin(), view.prefix().end(), got.begin());
        for (int64_t offset = kPrefixSize; offset < view.length(); offset += kWindow) {
          const auto count = static_cast<size_t>(std::min(kWindow, view.length() - offset));
          ASSERT_EQ(view.Read(offset, std::span(got).subspan(static_cast<size_t>(offset), count)),
                    ReadResult::kOk);
        }
        EXPECT_EQ(got, stands_for);
        // Filled anew, since otherwise the correct bytes of the forward pass would hide gaps in
        // the backward one.
        std::fill(got.begin() + kPrefixSize, got.end(), 0xEE);
        for (int64_t end = view.length(); end > kPrefixSize; end -= 10240) {
          const int64_t offset = std::max<int64_t>(kPrefixSize, end - 10240);
          ASSERT_EQ(view.Read(offset, std::span(got).subspan(static_cast<size_t>(offset),
                                                             static_cast<size_t>(end - offset))),
                    ReadResult::kOk);
        }
        EXPECT_EQ(got, stands_for);
      }
    }
  }
}

// Blocks of 1 to 3 samples in turn: too irregular for the map, so the reads walk the heads.
TEST_F(SourceViewTest, AnIrregularChainIsReadByItsHeadsAndOneChangedAfterItsExaminationIsShort) {
  Bytes file = Join({Header(), Sound(Samples(300, 1))});
  Bytes samples = Samples(300, 1);
  // Offset 332, the type byte of the block that the loop appends first; the end of the test
  // changes it.
  const size_t continuation = file.size();
  for (int i = 0; i < 50000; ++i) {
    const Bytes piece = Samples(1 + i % 3, i);
    // Every seventh block is silence of 1 to 5 samples, and the others hold 1 to 3, so the
    // distance from head to head keeps changing.
    file = Join({file, i % 7 == 6 ? Silence(static_cast<uint16_t>(i % 5)) : Block(2, piece)});
    if (i % 7 == 6) {
      samples.insert(samples.end(), i % 5 + 1, kSilenceByte);
    } else {
      samples.insert(samples.end(), piece.begin(), piece.end());
    }
  }
  file = Join({file, kTerminator});
  // Two windows' worth at least, so the reads must carry their place in the chain from one window
  // to the next.
  ASSERT_GT(file.size(), 2u * 128 * 1024);
  const Bytes stands_for = StandsFor(samples);
  Put("SRC.VOC", file);
  SourceView view;
  ASSERT_EQ(Examine("SRC.VOC", &view).verdict, Verdict::kReadable);
  ASSERT_EQ(view.length(), static_cast<int64_t>(stands_for.size()));
  std::mt19937 random(3);
  for (int i = 0; i < 200; ++i) {
    // The range covers the terminator too: the largest remainder, samples.size(), gives length() -
    // 1. The count below is then cut to 1.
    const auto offset = static_cast<int64_t>(kPrefixSize + random() % (samples.size() + 1));
    const auto count = std::min<int64_t>(1 + random() % 20000, view.length() - offset);
    Bytes got(static_cast<size_t>(count));
    ASSERT_EQ(view.Read(offset, got), ReadResult::kOk) << offset;
    ASSERT_TRUE(std::equal(got.begin(), got.end(), stands_for.begin() + offset))
        << offset << " + " << count;
  }
  file[continuation] = 9;  // the first continuation's head, same size
  Put("SRC.VOC", file);
  Bytes rest(static_cast<size_t>(view.length() - kPrefixSize));
  // The view was examined on the old contents and is not examined again. On meeting a head that no
  // longer fits what it found then, it must refuse the read, although the file still has its full
  // size.
  EXPECT_EQ(view.Read(kPrefixSize, rest), ReadResult::kShort);
}

}  // namespace
}  // namespace voc
