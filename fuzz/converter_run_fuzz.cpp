// A whole converter run on a headless machine with any source bytes and any keys, in a
// fresh folder: it ends (no crash, no hang) and leaves every source byte as it was.
//
// Input: byte 0 picks the converter (bits 0-1: VOCGAIN, VOCPACE, VOCBACK, VOCBLEND), bit 2
// leaves the names off the command line (the keys type them into the form), bit 3 puts
// an earlier file where the target goes, bit 4 gives VOCPACE --filter. Byte 1 is the
// number of key bytes that follow: each is a character key, but FF takes the next byte
// as an extended key's scan code and FE makes the next key wait for (next byte x 16)
// empty polls. The rest is the source; VOCBLEND takes two bytes (low first) for the first
// source's size, then both. A typed "/" becomes "_", so no name reaches outside the
// folder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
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
constexpr uint8_t kExtendedKey = 0xFF;
constexpr uint8_t kWaitPolls = 0xFE;

void TypeKeys(std::span<const uint8_t> bytes, pc::headless::ScriptedKeyboard& keyboard) {
  long polls = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if ((b == kExtendedKey || b == kWaitPolls) && i + 1 < bytes.size()) {
      const uint8_t next = bytes[++i];
      if (b == kWaitPolls) {
        polls = long{next} * 16;
        continue;
      }
      keyboard.Press(pc::Key::Extended(next), polls);
    } else {
      // No "/" in a typed name: every file the run touches stays in its own folder.
      keyboard.Press(pc::Key::Char(b == '/' ? '_' : b), polls);
    }
    polls = 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::span<const uint8_t> input(data, size);
  const uint8_t choice = input[0];
  const size_t key_count = std::min<size_t>(input[1], size - 2);
  const std::span<const uint8_t> keys = input.subspan(2, key_count);
  std::span<const uint8_t> rest = input.subspan(2 + key_count);
  const bool blend = (choice & 3) == 3;

  std::vector<std::pair<std::string, Bytes>> sources;
  if (blend) {
    size_t first = 0;
    if (rest.size() >= 2) {
      first = std::min<size_t>(rest[0] | (rest[1] << 8), rest.size() - 2);
      rest = rest.subspan(2);
    }
    sources = {{"A.VOC", Bytes(rest.begin(), rest.begin() + first)},
               {"B.VOC", Bytes(rest.begin() + first, rest.end())}};
  } else {
    sources = {{"IN.VOC", Bytes(rest.begin(), rest.end())}};
  }
  const std::string target = blend ? "C.VOC" : "OUT.VOC";

  FuzzFolder folder;
  for (const auto& [name, bytes] : sources) FuzzFolder::Write(name, bytes);
  if ((choice & 8) != 0) FuzzFolder::Write(target, Bytes(100, 7));
  std::vector<std::string> words;
  if ((choice & 3) == 1 && (choice & 16) != 0) words.emplace_back("--filter");
  if ((choice & 4) == 0) {
    for (const auto& source : sources) words.push_back(source.first);
    words.push_back(target);
  }

  pc::NoteStopSignal(0);
  fileio::FileSetError(0);
  pc::headless::HeadlessMachine machine;
  TypeKeys(keys, machine.keyboard);
  kConverters[choice & 3](machine.machine(), pc::CommandLine(words));
  pc::NoteStopSignal(0);

  for (const auto& [name, bytes] : sources) {
    if (FuzzFolder::Read(name) != bytes) FuzzFolder::Die(name + " was changed by the run");
  }
  return 0;
}
