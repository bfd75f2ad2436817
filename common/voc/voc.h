#pragma once

// The VOC sound file as the suite reads and writes it: a 32-byte VocPrefix (the 26-byte
// file header and the first block's head), then unsigned 8-bit mono samples, then a
// terminator byte. Lengths always come from the file size, never from the stored block.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/fileio/file_access.h"

namespace voc {

inline constexpr uint8_t kSilenceByte = 128;
inline constexpr int kPrefixSize = 32;
// Every VOC file begins so ("Creative Voice File"); a file that does not is none.
inline constexpr std::string_view kVocStart = "Creat";

// Offsets inside the VocPrefix.
inline constexpr int kBlockLengthOffset = 27;  // 24 bits, low byte first
inline constexpr int kTimeConstantOffset = 30;
inline constexpr int kPackByteOffset = 31;

// The BlockLength holds L - 31 in 24 bits, so no single-block file longer than this can
// carry its length; a longer target is written as a chain of blocks (chain_layout.h).
inline constexpr int64_t kMaxFileLength = (int64_t{1} << 24) + 30;
inline constexpr bool LengthFits(int64_t file_length) { return file_length <= kMaxFileLength; }

// The error number PatchBlockLength gives for a file too long for its BlockLength (a
// number the file layer itself never produces).
inline constexpr int kLengthTooLarge = 58;

using VocPrefix = std::array<uint8_t, kPrefixSize>;

// Reads 32 bytes at the handle's position into a prefix filled with SilenceByte first;
// a short file leaves the missing bytes at 128.
VocPrefix ReadVocPrefix(fileio::FileHandle source);

inline uint8_t TimeConstant(const VocPrefix& prefix) { return prefix[kTimeConstantOffset]; }

// 1000000 / (256 - t), rounded half to even: 7812 for 128, 8000 for 131. Wider than the
// 16 bits of the original so that codes 226 to 255 show their true rate.
int32_t RateFromTimeConstant(uint8_t time_constant);

inline bool IsPacked(const VocPrefix& prefix) { return prefix[kPackByteOffset] != 0; }

// Writes the single byte 0 at the handle's position.
void WriteTerminator(fileio::FileHandle target);

// The three BlockLength bytes of n, least significant first.
std::array<uint8_t, 3> BlockLengthBytes(uint32_t n);

// Rewrites the BlockLength of the open target as its length - 31 and, when given, its
// TimeConstant, through the run's own handle (never by name, which another run may have
// taken meanwhile). Returns 0, or the error number of the step that failed; a file too
// long for the field is left unchanged with kLengthTooLarge.
int PatchBlockLength(fileio::FileHandle target, std::optional<uint8_t> new_time_constant = {});

// How the waveform viewer tells sound files apart by their first bytes.
enum class SoundKind { kSoundBlaster, kCovox, kUnknown };
struct Recognition {
  SoundKind kind;
  int data_offset;  // where the sound data starts: 32 for Sound Blaster, 16 otherwise
  std::string_view heading;
};
inline constexpr int kRecognitionSize = 16;
// `first` holds the file's first 16 bytes (blanks where the file is shorter).
Recognition Recognize(std::span<const uint8_t, kRecognitionSize> first);

}  // namespace voc
