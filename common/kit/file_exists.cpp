// The existence test: what a name is, as the programs' file system sees it.

#include "common/fileio/file_access.h"
#include "common/kit/kit.h"

namespace kit {
namespace {

constexpr size_t kLongestName = 63;

}  // namespace

int Kit::FileExists(std::string_view name) {
  if (name.size() > kLongestName) return -fileio::kBadName;
  if (name.empty()) return kExistsNone;
  switch (fileio::KindOfName(name)) {
    case fileio::NameKind::kFile:
      return kExistsFile;
    case fileio::NameKind::kDirectory:
      return kExistsDirectory;
    default:
      return kExistsNone;  // devices, pipes and sockets are neither files nor directories
  }
}

}  // namespace kit
