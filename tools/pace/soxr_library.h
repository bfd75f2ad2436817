#pragma once

// libsoxr, the resampling library, loaded only for a filtered run: every other run of
// VOCPACE starts without it. The code reaches it only through this table, so the
// program is not linked against it; its header gives the types.

#include <soxr.h>

#include <optional>
#include <string>

namespace pace {

struct SoxrLibrary {
  decltype(&::soxr_create) create;
  decltype(&::soxr_process) process;
  decltype(&::soxr_delete) remove;
  decltype(&::soxr_quality_spec) quality_spec;
};

// The library, loaded at the first call and kept for the process; null when it cannot be
// loaded, with `*error` saying why.
const SoxrLibrary* LoadSoxr(std::string* error);

// The library from the file `name` (LoadSoxr's is libsoxr.so.0, the ABI the code is built
// against), kept loaded; empty when it cannot be loaded, with `*error` saying why.
std::optional<SoxrLibrary> LoadSoxrFrom(const char* name, std::string* error);

}  // namespace pace
