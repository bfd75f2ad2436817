// Names as the programs' file system matched them: without regard to case, per component.

#include "common/fileio/name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/fileio/system_calls.h"
#include "common/text/upper_case.h"

namespace fileio {
namespace {

using Status = NameLookup::Status;

// Compares byte by byte after folding, so the lengths must agree first; that check also keeps b[i]
// in range.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (text::FoldUpper(a[i]) != text::FoldUpper(b[i])) return false;
  }
  return true;
}

// The entries of `directory` that equal `component` without regard to case, in byte
// order, so the result never depends on the directory's order. None when it cannot be
// listed.
std::vector<std::string> CaseVariants(const std::string& directory, std::string_view component) {
  std::vector<std::string> variants;
  // An empty directory means that no component has been matched yet, so the search is in the
  // working directory.
  DIR* listing = sys::OpenDirectory(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return variants;
  while (const dirent* entry = ::readdir(listing)) {
    // The name is copied because the next readdir may overwrite the entry.
    if (EqualIgnoringCase(entry->d_name, component)) variants.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  std::sort(variants.begin(), variants.end());
  return variants;
}

// Uses lstat, so a dangling link exists too. `error` is written only on failure, and `mode`
// receives just the file type bits.
bool Exists(const std::string& path, int* error, unsigned* mode = nullptr) {
  struct stat info;
  if (sys::Lstat(path.c_str(), &info) == 0) {
    if (mode != nullptr) *mode = info.st_mode & S_IFMT;
    return true;
  }
  *error = errno;
  return false;
}

}  // namespace

// Tries the whole name with one lstat, then walks it from the left. At each turn `resolved` holds
// the part before `at` as spelled on disk, and a matched component is never reconsidered when a
// later one fails.
NameLookup LookUpName(std::string_view name) {
  const std::string given(name);
  int given_error = 0;
  // Without this the loop would not run and the empty name would come back as kFound.
  if (name.empty()) return {Status::kNew, given, {}};
  // The common case: every component exists as given.
  if (unsigned mode = 0; Exists(given, &given_error, &mode)) {
    return {Status::kFound, given, {}, mode};
  }

  std::string resolved;
  size_t at = 0;
  while (at < name.size()) {
    if (name[at] == '/') {
      resolved += '/';
      ++at;
      continue;
    }
    const size_t start = at;
    // Without a further slash find gives npos, which min turns into the end of the name.
    at = std::min(name.find('/', start), name.size());
    const std::string_view component = name.substr(start, at - start);
    if (component == "." || component == "..") {
      resolved += component;
      continue;
    }
    // Trailing slashes do not count: in "Music/New/" the component "New" is the last, so it may be
    // new.
    const bool last = name.find_first_not_of('/', at) == std::string_view::npos;
    const auto rest = [&] { return resolved + std::string(name.substr(start)); };

    const std::string exact = resolved + std::string(component);
    // The whole name as given has been looked at already.
    int error = given_error;
    // The two are equal only at the end of a name whose earlier components all matched as given;
    // the error of the first lstat then serves again.
    if (exact != given && Exists(exact, &error)) {
      resolved = exact;
      continue;
    }
    // With a file a.voc, "A.VOC/x" gives ENOTDIR at "a.voc/x" and so kNoDirectory, though x is
    // last.
    if (error != ENOENT) {
      // Not a directory where one should be, or a component that cannot be looked at.
      const bool new_name = last && error != ENOTDIR;
      return {new_name ? Status::kNew : Status::kNoDirectory, rest(), {}};
    }
    const std::string folded = resolved + text::FoldUpper(component);
    if (folded != exact && Exists(folded, &error)) {
      resolved = folded;
      continue;
    }
    std::vector<std::string> variants = CaseVariants(resolved, component);
    // Neither the exact nor the folded spelling exists here, so a single variant is the only
    // possible match.
    if (variants.size() == 1) {
      resolved += variants.front();
      continue;
    }
    if (variants.empty()) return {last ? Status::kNew : Status::kNoDirectory, rest(), {}};
    for (std::string& variant : variants) variant.insert(0, resolved);
    return {Status::kAmbiguous, rest(), std::move(variants)};
  }
  // `mode` stays 0 here, which makes KindOfFound ask stat.
  return {Status::kFound, resolved, {}};
}

NameLookup LookUpTarget(std::string_view name) {
  const size_t slash = name.rfind('/');
  std::string path;
  if (slash != std::string_view::npos) {
    // The slash is kept, so lstat follows a link to a folder and fails on a plain file.
    NameLookup folder = LookUpName(name.substr(0, slash + 1));
    // The path returned is the folder's alone, without the last component.
    if (folder.status == Status::kAmbiguous) return folder;
    if (folder.status != Status::kFound) {
      return {Status::kNoDirectory, folder.path + std::string(name.substr(slash + 1)), {}};
    }
    path = std::move(folder.path);
    if (path.empty() || path.back() != '/') path += '/';
  }
  // Without a slash, npos + 1 wraps to 0 and the whole name is taken.
  path += name.substr(slash + 1);
  int error = 0;
  return {Exists(path, &error) ? Status::kFound : Status::kNew, path, {}};
}

NameKind KindOfName(std::string_view name) {
  // c_str() would end at the byte 0, and the shortened name could match another entry.
  if (name.find('\0') != std::string_view::npos) return NameKind::kNone;
  return KindOfFound(LookUpName(name));
}

NameKind KindOfFound(const NameLookup& lookup) {
  if (lookup.status != Status::kFound) return NameKind::kNone;
  // The first look's lstat tells the kind of anything but a link, which is followed.
  unsigned mode = lookup.mode;
  if (mode == 0 || S_ISLNK(mode)) {
    struct stat info;
    if (sys::Stat(lookup.path.c_str(), &info) != 0) return NameKind::kNone;
    mode = info.st_mode;
  }
  if (S_ISREG(mode)) return NameKind::kFile;
  if (S_ISDIR(mode)) return NameKind::kDirectory;
  return NameKind::kOther;
}

bool SameFile(std::string_view a, std::string_view b) {
  if (a.find('\0') != std::string_view::npos || b.find('\0') != std::string_view::npos) {
    return false;
  }
  const NameLookup lookup_a = LookUpName(a);
  const NameLookup lookup_b = LookUpName(b);
  // Missing and ambiguous names are no file, so even two equal missing names give false.
  if (lookup_a.status != Status::kFound || lookup_b.status != Status::kFound) return false;
  struct stat info_a;
  struct stat info_b;
  if (sys::Stat(lookup_a.path.c_str(), &info_a) != 0 ||
      sys::Stat(lookup_b.path.c_str(), &info_b) != 0) {
    return false;
  }
  // Inode numbers are unique only within one device, so both must agree.
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

}  // namespace fileio
