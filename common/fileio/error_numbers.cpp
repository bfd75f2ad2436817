#include "common/fileio/error_numbers.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "common/fileio/file_access.h"

namespace fileio {
namespace {

// Error number of each DOS code 0 to 32; 33 and above give 127.
constexpr std::array<uint8_t, 33> kCodeNumbers = {
    0,   127, 53,  76,  78, 75, 52, 127, 127, 127, 127,  // 0 to 10
    127, 127, 127, 127, 77, 75, 74, 53,  64,  58,  61,   // 11 to 21
    67,  62,  80,  81,  82, 83, 84, 73,  85,  86,  87,   // 22 to 32
};

// Error number of each critical-error code 0 to 12; 13 and above give 127.
constexpr std::array<uint8_t, 13> kCriticalNumbers = {
    70,  // write-protected
    68,  // unknown unit
    71,  // drive not ready
    57,  // unknown command
    57,  // data error (CRC)
    57,  // bad request structure length
    57,  // seek error
    72,  // unknown media type
    57,  // sector not found
    27,  // printer out of paper
    25,  // write fault
    57,  // read fault
    57,  // general failure
};

constexpr int kOtherNumber = 127;

struct NumberText {
  int number;
  std::string_view text;
};

constexpr NumberText kTexts[] = {
    {0, "No error"},
    {25, "Write fault"},
    {27, "Printer out of paper"},
    {52, "Bad file handle"},
    {53, "File not found"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Read past end of file"},
    {64, "Bad file name"},
    {67, "Directory full"},
    {68, "Device unavailable"},
    {70, "Write-protected"},
    {71, "Drive not ready"},
    {72, "Unknown media type"},
    {73, "Feature unavailable"},
    {74, "Not the same device"},
    {75, "Access denied"},
    {76, "Path not found"},
    {77, "Invalid drive"},
    {78, "Too many open files"},
    {80, "Name matches several files"},
    {83, "Empty buffer"},
    {85, "Lock violation"},
    {86, "Sharing violation"},
    {87, "File is read-only"},
};

}  // namespace

int NumberOfCode(int code) {
  if (code < 0 || code >= static_cast<int>(kCodeNumbers.size())) return kOtherNumber;
  return kCodeNumbers[code];
}

int NumberOfCriticalCode(int critical_code) {
  const int low_byte = critical_code & 0xFF;
  if (low_byte >= static_cast<int>(kCriticalNumbers.size())) return kOtherNumber;
  return kCriticalNumbers[low_byte];
}

std::string_view ErrorText(int number) {
  for (const NumberText& entry : kTexts) {
    if (entry.number == number) return entry.text;
  }
  return "Unknown file error";
}

}  // namespace fileio
