// Names as the programs' file system matched them: without regard to case, per component.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "common/fileio/file_access.h"
#include "common/fileio/system_calls.h"

namespace fileio {
namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// The entry of `directory` that equals `component` without regard to case; of several,
// the first in byte order, so the choice never depends on the directory's order.
std::optional<std::string> MatchInDirectory(const std::string& directory,
                                            std::string_view component) {
  DIR* listing = sys::OpenDirectory(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> match;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entry_name = entry->d_name;
    if (EqualIgnoringCase(entry_name, component) && (!match || entry_name < *match)) {
      match = std::string(entry_name);
    }
  }
  ::closedir(listing);
  return match;
}

}  // namespace

std::string ResolveName(std::string_view name) {
  std::string resolved(name);
  struct stat info;
  // A name that exists as given matches exactly in every component.
  if (name.empty() || sys::Lstat(resolved.c_str(), &info) == 0) return resolved;

  resolved.clear();
  bool searching = true;  // false once a component names nothing, even in another case
  size_t at = 0;
  while (at < name.size()) {
    if (name[at] == '/') {
      resolved += '/';
      ++at;
      continue;
    }
    const size_t end = std::min(name.find('/', at), name.size());
    const std::string_view component = name.substr(at, end - at);
    at = end;
    if (searching && component != "." && component != "..") {
      const std::string exact = resolved + std::string(component);
      if (sys::Lstat(exact.c_str(), &info) == 0) {
        resolved = exact;
        continue;
      }
      if (errno == ENOENT) {
        if (std::optional<std::string> match = MatchInDirectory(resolved, component)) {
          resolved += *match;
          continue;
        }
      }
      searching = false;
    }
    resolved += component;
  }
  return resolved;
}

NameKind KindOfName(std::string_view name) {
  const std::string path = ResolveName(name);
  struct stat info;
  if (path.empty() || sys::Stat(path.c_str(), &info) != 0) return NameKind::kNone;
  if (S_ISREG(info.st_mode)) return NameKind::kFile;
  if (S_ISDIR(info.st_mode)) return NameKind::kDirectory;
  return NameKind::kOther;
}

bool SameFile(std::string_view a, std::string_view b) {
  const std::string path_a = ResolveName(a);
  const std::string path_b = ResolveName(b);
  struct stat info_a;
  struct stat info_b;
  if (path_a.empty() || path_b.empty()) return false;
  if (sys::Stat(path_a.c_str(), &info_a) != 0 || sys::Stat(path_b.c_str(), &info_b) != 0) {
    return false;
  }
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

}  // namespace fileio
