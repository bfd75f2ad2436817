/*
 * Reads the prefix of a VOC file, turns its time constant into a rate, ends and patches a target,
 * and tells sound kinds by their first bytes. PatchBlockLength works from the file's present size,
 * so it belongs after the last sample and the terminator are written. ReadVocPrefix and
 * WriteTerminator return no error; the caller asks the file layer.
 */
#include "common/voc/voc.h"

#include <algorithm>

#include "common/voc/rounding.h"

namespace voc {

VocPrefix ReadVocPrefix(fileio::FileHandle source) {
  VocPrefix prefix;
  prefix.fill(kSilenceByte);
  fileio::FileRead(source, prefix);
  return prefix;
}

int32_t RateFromTimeConstant(uint8_t time_constant) {
  const double quotient = 1000000.0 / (256 - time_constant);
  return static_cast<int32_t>(RoundHalfEven(quotient));
}

void WriteTerminator(fileio::FileHandle target) {
  const uint8_t terminator = 0;
  fileio::FileWrite(target, std::span(&terminator, 1));
}

std::array<uint8_t, 3> BlockLengthBytes(uint32_t n) {
  return {static_cast<uint8_t>(n % 256), static_cast<uint8_t>((n / 256) % 256),
          static_cast<uint8_t>((n / 65536) % 256)};
}

int PatchBlockLength(fileio::FileHandle target, std::optional<uint8_t> new_time_constant) {
  const int32_t length = fileio::FileLength(target);
  // A negative length would pass LengthFits, so the failure is told first.
  if (length < 0) return fileio::FileError();
  if (!LengthFits(length)) return kLengthTooLarge;
  // The count passes through single precision, exact for every value below 2^24.
  const float n = static_cast<float>(length - 31);
  std::array<uint8_t, 4> head{};
  // A file under 31 bytes gets 0: a length of 20 gives -11, raised to 0.
  const auto bytes = BlockLengthBytes(static_cast<uint32_t>(std::max(0.0f, n)));
  std::copy(bytes.begin(), bytes.end(), head.begin());
  int count = 3;
  // Byte 30 follows the BlockLength at 27 to 29, so one write covers both.
  if (new_time_constant) head[count++] = *new_time_constant;
  fileio::FileSeek(target, kBlockLengthOffset);
  if (fileio::FileFailed() == 0) fileio::FileWrite(target, std::span(head.data(), count));
  return fileio::FileError();
}

Recognition Recognize(std::span<const uint8_t, kRecognitionSize> first) {
  static constexpr uint8_t kCreative[] = {'C', 'r', 'e', 'a', 't'};
  static constexpr uint8_t kCovox[] = {0xFF, 0x55, 0xFF, 0xAA, 0xFF};
  if (std::equal(std::begin(kCreative), std::end(kCreative), first.begin())) {
    return {SoundKind::kSoundBlaster, 32, "Graphing Sound Blaster File:"};
  }
  if (std::equal(std::begin(kCovox), std::end(kCovox), first.begin())) {
    return {SoundKind::kCovox, 16, "  Graphing Covox Sound File:"};
  }
  return {SoundKind::kUnknown, 16, "Graphing Unknown Sound File:"};
}

}  // namespace voc
