#include "common/fileio/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "common/fileio/descriptors.h"
#include "common/fileio/errno_causes.h"
#include "common/fileio/system_calls.h"

namespace fileio {
namespace {

// A folder's entries hold at most 255 bytes; the temporary name keeps this much of the
// final one, so that the user can tell whose it is.
constexpr size_t kKeptNameBytes = 200;
constexpr int kNameTries = 100;

void RecordErrno(int error) { FileSetError(NumberOfErrno(error)); }

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  return std::string(path.substr(0, slash + 1));
}

// ".OUT.VOC.3f9a1c": hidden, beside the final name, different for every try.
std::string TemporaryName(std::string_view path, unsigned serial) {
  const size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  base = base.substr(0, kKeptNameBytes);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%06x", serial & 0xFFFFFF);
  return FolderOf(path) + "." + std::string(base) + suffix;
}

FileId IdOf(const struct stat& info) {
  return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileId> IdOfHandle(FileHandle handle) {
  FileSetError(0);
  struct stat info;
  if (sys::Fstat(handle, &info) != 0) {
    RecordErrno(errno);
    return std::nullopt;
  }
  return IdOf(info);
}

std::optional<FileInfo> InfoOfPath(std::string_view path) {
  struct stat info;
  if (sys::Stat(std::string(path).c_str(), &info) != 0) return std::nullopt;
  return FileInfo{IdOf(info), static_cast<uint32_t>(info.st_mode)};
}

FileHandle FileCreateBeside(std::string_view path, std::string* temporary) {
  FileSetError(0);
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  unsigned serial = static_cast<unsigned>(now) ^ (static_cast<unsigned>(getpid()) << 12);
  for (int attempt = 0; attempt < kNameTries; ++attempt, serial = serial * 1103515245u + 12345u) {
    const std::string name = TemporaryName(path, serial);
    const int fd = internal::OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      // The new name is missing only when its folder is.
      if (errno == ENOENT) {
        FileSetError(kPathNotFound);
      } else {
        RecordErrno(errno);
      }
      return kNoFile;
    }
    const FileHandle handle = internal::AsFileHandle(fd);
    if (handle == kNoFile) {
      sys::Unlink(name.c_str());
      return kNoFile;
    }
    *temporary = name;
    return handle;
  }
  RecordErrno(EEXIST);
  return kNoFile;
}

void FileRename(std::string_view temporary, std::string_view path) {
  FileSetError(0);
  if (sys::Rename(std::string(temporary).c_str(), std::string(path).c_str()) != 0) {
    RecordErrno(errno);
  }
}

void FileDiscard(std::string_view temporary) {
  FileSetError(0);
  if (sys::Unlink(std::string(temporary).c_str()) != 0 && errno != ENOENT) RecordErrno(errno);
}

}  // namespace fileio
