// Long block chains: the input describes blocks, which are built into a VOC file of up to
// 1 MB, so that chains far longer than a raw input reaches (the silence chains whose
// samples pass 2^24 or 2^32) are read by the source view and converted by a whole run on a
// headless machine (a run only up to 512 KB of sound, or where it is too long for any VOC
// file). The view must match the chain's decode; the run must end (no crash, no hang, no
// target past the file size limit set here) and leave every source byte as it was; a
// VOCGAIN or VOCBACK run that ends well writes a target as long as its source stands for
// (at least the prefix), as one block or as a chain.
//
// Input: byte 0 picks the converter (bits 0-1: VOCGAIN, VOCPACE, VOCBACK, VOCBLEND); bit 2
// puts an earlier file where the target goes; bit 3 leaves the final terminator off; bit 4
// presses Esc during the run, after (byte 3) x 4096 steps, and bit 5 then keeps the part;
// bit 6 makes VOCGAIN's change an increase. Byte 1 is the setting (the percent, the rate
// in steps of 74 Hz from 4000, the mix percent); byte 2 the TimeConstant of the sound
// blocks. Then blocks of 7 bytes each: type, the 24-bit length (low byte first), a 16-bit
// repeat count (that many copies and one more), and the fill of their data. A silence
// block (3) takes its first two length bytes as its sample count and is 3 bytes long; a
// sound block's data starts with the TimeConstant and pack byte 0; type 0 is a lone
// terminator; type FF starts VOCBLEND's second source.

#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/voc/chain_layout.h"
#include "common/voc/voc.h"
#include "fuzz/chain_decode.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_folder.h"
#include "pc/command_line.h"
#include "pc/headless/headless_machine.h"
#include "pc/stop_signal.h"
#include "tools/back/vocback.h"
#include "tools/blend/vocblend.h"
#include "tools/gain/vocgain.h"
#include "tools/pace/vocpace.h"

namespace {

using fuzz::Bytes;
using fuzz::FuzzFolder;

using Converter = int (*)(pc::Machine&, const pc::CommandLine&);
constexpr Converter kConverters[] = {gain::VocGain, pace::VocPace, back::VocBack, blend::VocBlend};
// All sources together: enough for a silence chain past 2^32 samples (65,536 blocks of 7
// bytes) and for data blocks across many 128 KB batches, little enough that a run takes
// milliseconds.
constexpr size_t kMostBytes = 1 << 20;
// Views longer than this are read at their ends and in pieces between.
constexpr uint64_t kMostReadWhole = 1 << 20;
// A run converts the sound its sources stand for when that is at most this long, or too
// long for a VOC block (refused before a byte is written): between the two nothing in the
// run changes with the length but the time it takes, which would leave a few inputs a
// second.
constexpr uint64_t kMostConverted = 512 << 10;
constexpr size_t kBlockSize = 7;
constexpr uint8_t kSecondSource = 0xFF;

Bytes Header() {
  const char text[] = "Creative Voice File\x1a";
  Bytes file(text, text + sizeof text - 1);
  file.insert(file.end(), {0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11});
  return file;
}

// One block, its data no longer than `budget`.
Bytes MakeBlock(size_t budget, uint8_t type, uint32_t length, uint8_t fill, uint8_t time_constant) {
  Bytes block = {type};
  if (type != 0) {
    const uint32_t field = type == 3 ? 3 : length;
    block.insert(block.end(), {static_cast<uint8_t>(field), static_cast<uint8_t>(field >> 8),
                               static_cast<uint8_t>(field >> 16)});
    if (type == 3) {
      block.insert(block.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                 time_constant});
    } else if (type == 1 && length >= 2) {
      block.insert(block.end(), {time_constant, 0});
      block.resize(4 + std::min<size_t>(length, budget), fill);
    } else {
      block.resize(4 + std::min<size_t>(length, budget), fill);
    }
  }
  return block;
}

// Appends `copies` of a block, cut short where the sources would pass kMostBytes; the
// copies are doubled in place, so that 65,536 small blocks cost a few copies of memory.
void AddBlocks(Bytes& file, size_t& budget, const Bytes& block, uint32_t copies) {
  const size_t wanted = std::min<size_t>(block.size() * size_t{copies}, budget);
  const size_t start = file.size();
  file.resize(start + wanted);
  uint8_t* const out = file.data() + start;
  size_t done = std::min(block.size(), wanted);
  std::memcpy(out, block.data(), done);
  while (done < wanted) {
    const size_t count = std::min(done, wanted - done);
    std::memcpy(out + done, out, count);
    done += count;
  }
  budget -= wanted;
}

std::string Keys(int converter, uint8_t choice, uint8_t setting) {
  switch (converter) {
    case 0:
      return std::string("\r\r") + ((choice & 0x40) != 0 ? "I" : "D") + "\r" +
             std::to_string(setting) + "\r";
    case 1:
      return "\r\r" + std::to_string(4000 + setting * 74) + "\r";
    case 2:
      return "";
    default:
      return "\r\r\r" + std::to_string(setting % 101) + "\r";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::span<const uint8_t> input(data, size);
  const uint8_t choice = input[0];
  const uint8_t setting = input[1];
  const uint8_t time_constant = input[2];
  const int converter = choice & 3;
  const bool blend = converter == 3;

  std::vector<Bytes> sources(1, Header());
  size_t budget = kMostBytes;
  for (size_t at = 4; at + kBlockSize <= size && budget > 0; at += kBlockSize) {
    const uint8_t type = input[at];
    if (type == kSecondSource) {
      if (blend && sources.size() == 1) sources.push_back(Header());
      continue;
    }
    const uint32_t length = input[at + 1] | input[at + 2] << 8 | input[at + 3] << 16;
    const uint32_t copies = (input[at + 4] | input[at + 5] << 8) + 1u;
    AddBlocks(sources.back(), budget, MakeBlock(budget, type, length, input[at + 6], time_constant),
              copies);
  }
  if (blend && sources.size() == 1) sources.push_back(sources.front());
  for (Bytes& source : sources) {
    if ((choice & 8) == 0) source.push_back(0);
  }

  const std::vector<std::string> names =
      blend ? std::vector<std::string>{"A.VOC", "B.VOC"} : std::vector<std::string>{"IN.VOC"};
  const std::string target = blend ? "C.VOC" : "OUT.VOC";
  FuzzFolder folder;
  std::vector<fuzz::Decoded> decoded;
  for (size_t i = 0; i < names.size(); ++i) {
    FuzzFolder::Write(names[i], sources[i]);
    decoded.push_back(fuzz::CheckView(names[i], sources[i], kMostReadWhole));
  }
  if ((choice & 4) != 0) FuzzFolder::Write(target, Bytes(100, 7));
  std::vector<std::string> words = names;
  words.push_back(target);

  uint64_t longest = 0;
  for (const fuzz::Decoded& view : decoded) longest = std::max(longest, view.length);
  // Past kMostConverted a run is made only where its target is refused before a byte is
  // written: sound longer than any VOC file, at a rate that can only keep or grow it.
  const bool pace = converter == 1;
  if (longest > kMostConverted && (longest <= uint64_t{fileio::kLargestFile} || pace)) return 0;

  pc::NoteStopSignal(0);
  fileio::FileSetError(0);
  pc::headless::HeadlessMachine machine(pc::headless::HeadlessMachine::Keys::kPaced);
  machine.keyboard.Type(Keys(converter, choice, setting));
  if ((choice & 0x10) != 0) {
    machine.keyboard.TypeAfterNanos(
        int64_t{input[3]} * 4096 * pc::headless::HeadlessMachine::kNanosPerStep, "\x1b");
    machine.keyboard.Type((choice & 0x20) != 0 ? "Y" : "N");
  }
  const int status = kConverters[converter](machine.machine(), pc::CommandLine(words));
  pc::NoteStopSignal(0);

  for (size_t i = 0; i < names.size(); ++i) {
    if (FuzzFolder::Read(names[i]) != sources[i])
      FuzzFolder::Die(names[i] + " was changed by the run");
  }
  const bool stopped = (choice & 0x10) != 0;
  if (status == 0 && (converter == 0 || converter == 2) && !stopped) {
    // A source shorter than the 32-byte prefix still gets the whole prefix; VOCBACK gives
    // one without sound the prefix and its own terminator.
    const uint64_t length =
        std::max<uint64_t>(decoded.front().length, voc::kPrefixSize + (converter == 2 ? 1 : 0));
    const uint64_t written = FuzzFolder::Read(target).size();
    // A target too long for one block is a chain, longer by its continuation heads.
    if (written != static_cast<uint64_t>(voc::ChainLength(static_cast<int64_t>(length)))) {
      FuzzFolder::Die("a run that ended well wrote " + std::to_string(written) + " bytes for " +
                      std::to_string(length));
    }
  }
  return 0;
}

// No run may write a target larger than any VOC file: past this size a write ends the
// process with SIGXFSZ, which libFuzzer reports with the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const rlim_t most = rlim_t{64} << 20;
  const rlimit limit{most, most};
  setrlimit(RLIMIT_FSIZE, &limit);
  return 0;
}
