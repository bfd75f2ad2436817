/*
 * Opens libsoxr at run time and fills a table with the four functions the filter needs; a table is
 * handed out only when all four were found.
 */
#include "tools/pace/soxr_library.h"

#include "pc/loaded_library.h"

namespace pace {
namespace {

// The run-time package's library (libsoxr0): the ABI the code is built against.
constexpr char kSoxrName[] = "libsoxr.so.0";

struct Loaded {
  std::optional<SoxrLibrary> library;
  std::string error;
};

}  // namespace

std::optional<SoxrLibrary> LoadSoxrFrom(const char* name, std::string* error) {
  void* module = pc::OpenLibrary(name, error);
  if (module == nullptr) return std::nullopt;
  SoxrLibrary l{};
  if (pc::FindInLibrary(module, name, "soxr_create", &l.create, error) &&
      pc::FindInLibrary(module, name, "soxr_process", &l.process, error) &&
      pc::FindInLibrary(module, name, "soxr_delete", &l.remove, error) &&
      pc::FindInLibrary(module, name, "soxr_quality_spec", &l.quality_spec, error)) {
    return l;
  }
  return std::nullopt;
}

const SoxrLibrary* LoadSoxr(std::string* error) {
  // Initialised once, even with several threads calling. A failure is kept as well: later calls do
  // not try again but give the same error text.
  static const Loaded kLoaded = [] {
    Loaded loaded;
    loaded.library = LoadSoxrFrom(kSoxrName, &loaded.error);
    return loaded;
  }();
  if (!kLoaded.library) {
    *error = kLoaded.error;
    return nullptr;
  }
  return &*kLoaded.library;
}

}  // namespace pace
