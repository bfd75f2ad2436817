// The existence test: what a name is, as the programs' file system sees it.

#include <limits.h>

#include "common/fileio/file_access.h"
#include "common/kit/kit.h"

namespace kit {
namespace {

// The longest path the system takes; DOS's limit of 63 characters is no limit here.
constexpr size_t kLongestName = PATH_MAX;

}  // namespace

int Kit::FileExists(std::string_view name) {
  if (name.empty()) return kExistsNone;
  if (name.size() > kLongestName || name.find('\0') != std::string_view::npos) {
    return -fileio::kBadName;
  }
  const fileio::NameLookup lookup = fileio::LookUpName(name);
  if (lookup.status == fileio::NameLookup::Status::kAmbiguous) return -fileio::kAmbiguousName;
  if (lookup.status != fileio::NameLookup::Status::kFound) return kExistsNone;
  switch (fileio::KindOfFound(lookup)) {
    case fileio::NameKind::kFile:
      return kExistsFile;
    case fileio::NameKind::kDirectory:
      return kExistsDirectory;
    default:
      return kExistsNone;  // devices, pipes and sockets are neither files nor directories
  }
}

}  // namespace kit
