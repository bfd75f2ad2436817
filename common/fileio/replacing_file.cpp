#include "common/fileio/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/fileio/descriptors.h"
#include "common/fileio/errno_causes.h"
#include "common/fileio/system_calls.h"
#include "pc/stop_signal.h"

namespace fileio {
namespace {

// A folder's entries hold at most 255 bytes; the temporary name keeps this much of the
// final one, so that the user can tell whose it is.
constexpr size_t kKeptNameBytes = 200;
constexpr int kNameTries = 100;
// As the kernel, which gives up after 40 links.
constexpr int kMostLinks = 40;
constexpr size_t kCopyBytes = 128 * 1024;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
// A temporary file is the user's alone until it is given the mode it ends with.
constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;
constexpr const char* kProcFolder = "/proc/self/fd";

uint32_t NextSerial(uint32_t serial) { return serial * 1103515245u + 12345u; }

// "a/b/OUT.VOC" -> "a/b/", "OUT.VOC" -> "".
std::string FolderPartOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

std::string FolderOf(std::string_view path) {
  const std::string folder = FolderPartOf(path);
  return folder.empty() ? "." : folder;
}

std::string_view BaseOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// fs.protected_regular: 0 when it cannot be read.
int ProtectedRegular() {
  std::ifstream setting("/proc/sys/fs/protected_regular");
  int value = 0;
  return setting >> value ? value : 0;
}

// The kernel's rule for opening another user's file in a sticky folder with O_CREAT, as
// SoX and cp open a target: under fs.protected_regular the open is refused, so the
// suite refuses it too.
bool StickyFolderRefusesOpen(const struct stat& folder, const struct stat& file) {
  if ((folder.st_mode & S_ISVTX) == 0) return false;
  if (file.st_uid == folder.st_uid || file.st_uid == geteuid()) return false;
  const int setting = ProtectedRegular();
  return (setting >= 1 && (folder.st_mode & S_IWOTH) != 0) ||
         (setting >= 2 && (folder.st_mode & S_IWGRP) != 0);
}

// A sticky folder lets only the owners of the file or the folder (or root) replace a name.
bool StickyFolderRefusesRename(const struct stat& folder, const struct stat& file) {
  const uid_t user = geteuid();
  return (folder.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user &&
         folder.st_uid != user;
}

// The name a symbolic link at `link` gives, relative to the link's folder.
bool Followed(std::string* link) {
  std::array<char, 4096> buffer;
  const ssize_t length = sys::ReadLink(link->c_str(), buffer.data(), buffer.size());
  if (length < 0 || static_cast<size_t>(length) >= buffer.size()) return false;
  const std::string named(buffer.data(), static_cast<size_t>(length));
  *link = named.front() == '/' ? named : FolderPartOf(*link) + named;
  return true;
}

// What a plain creation asks for: read and write for everyone, less the umask, or less
// what the folder's default ACL gives.
constexpr mode_t kAskedMode = 0666;

// The ACL a plain creation in `folder` gives a new file: the folder's default ACL with the
// owner, other and mask (or group) entries narrowed by the mode asked for, as the kernel
// narrows them. False where the folder has no default ACL.
bool PlainCreationAcl(const std::string& folder, std::vector<uint8_t>* acl) {
  // An ACL attribute: a 4-byte version, then entries of a 16-bit tag, a 16-bit
  // permission and a 32-bit id, little-endian.
  constexpr size_t kHead = 4, kEntry = 8;
  constexpr uint16_t kUserObject = 0x01, kGroupObject = 0x04, kMask = 0x10, kOther = 0x20;
  constexpr const char* kDefault = "system.posix_acl_default";
  const ssize_t size = sys::GetAttribute(folder.c_str(), kDefault, nullptr, 0);
  if (size <= 0) return false;
  acl->resize(static_cast<size_t>(size));
  const ssize_t got = sys::GetAttribute(folder.c_str(), kDefault, acl->data(), acl->size());
  if (got < static_cast<ssize_t>(kHead) || (static_cast<size_t>(got) - kHead) % kEntry != 0) {
    return false;
  }
  acl->resize(static_cast<size_t>(got));
  const auto tag_at = [&](size_t at) {
    return static_cast<uint16_t>((*acl)[at] | (*acl)[at + 1] << 8);
  };
  bool has_mask = false;
  for (size_t at = kHead; at < acl->size(); at += kEntry) has_mask |= tag_at(at) == kMask;
  for (size_t at = kHead; at < acl->size(); at += kEntry) {
    const uint16_t tag = tag_at(at);
    int allowed = 7;
    if (tag == kUserObject) allowed = (kAskedMode >> 6) & 7;
    if (tag == kOther) allowed = kAskedMode & 7;
    if (tag == kMask || (tag == kGroupObject && !has_mask)) allowed = (kAskedMode >> 3) & 7;
    (*acl)[at + 2] = static_cast<uint8_t>((*acl)[at + 2] & allowed);
  }
  return true;
}

// A new file's mode (and ACL), as a plain creation in `folder` gives it.
int GiveNewFileMode(int fd, const std::string& folder) {
  std::vector<uint8_t> acl;
  if (PlainCreationAcl(folder, &acl)) {
    return sys::SetAttribute(fd, "system.posix_acl_access", acl.data(), acl.size());
  }
  const mode_t mask = umask(0);
  umask(mask);
  return sys::Fchmod(fd, static_cast<mode_t>(kAskedMode & ~mask));
}

// While a target is rewritten in place, every signal that can be held is held, so that
// no ending signal leaves half a file; the stops that came are taken once it is done.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() {
    pc::TakeHeldStopSignals();
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

std::string TemporaryName(std::string_view path, uint32_t serial) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%06x", serial & 0xFFFFFF);
  return FolderPartOf(path) + "." + std::string(BaseOf(path).substr(0, kKeptNameBytes)) + suffix;
}

ReplacingFile::~ReplacingFile() { Discard(); }

FileStatus ReplacingFile::Find(std::string_view path) {
  Forget();
  path_ = path;
  final_ = path;
  struct stat info;
  if (sys::Stat(path_.c_str(), &info) == 0) {
    found_ = Found{IdOf(info), static_cast<uint32_t>(info.st_mode)};
    // The file to replace is the one the links name, in its own folder.
    for (int links = 0; links < kMostLinks; ++links) {
      struct stat entry;
      if (sys::Lstat(final_.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return kFileDone;
      if (!Followed(&final_)) break;
    }
    // A link that cannot be followed by name (a /proc link to a deleted file, say): the
    // file it leads to is written in place.
    final_ = path_;
    in_place_ = true;
    return kFileDone;
  }
  if (errno == ENAMETOOLONG) return {kBadName, ENAMETOOLONG};
  // A folder on the way that is none: Path not found.
  if (errno != ENOENT) return StatusOfErrno(errno);
  // Nothing there: a dangling link names the file to create.
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat entry;
    if (sys::Lstat(final_.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return kFileDone;
    if (!Followed(&final_)) return StatusOfErrno(errno);
  }
  return StatusOfErrno(ELOOP);
}

FileStatus ReplacingFile::Admit() {
  const std::string folder = FolderOf(final_);
  struct stat folder_info;
  if (sys::Stat(folder.c_str(), &folder_info) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {kPathNotFound, error};
    return StatusOfErrno(error);
  }
  if (!S_ISDIR(folder_info.st_mode)) return {kPathNotFound, ENOTDIR};
  if (!found_) {
    if (sys::Access(folder.c_str(), W_OK | X_OK) != 0) return StatusOfErrno(errno);
    const long longest = sys::NameMax(folder.c_str());
    if (longest > 0 && BaseOf(final_).size() > static_cast<size_t>(longest)) {
      return {kBadName, ENAMETOOLONG};
    }
    return kFileDone;
  }
  // The read-only attribute holds for every user, root included.
  if ((found_->mode & kAnyWrite) == 0) return {kAccessDenied, EACCES};
  // Opening it for writing is the test that the user may write it: the folder's write
  // permission is not enough. Non-blocking, in case it became a FIFO meanwhile.
  const int fd = internal::OpenRetrying(path_, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return StatusOfErrno(errno);
  const FileResult<FileHandle> target = internal::AsFileHandle(fd);
  if (!target.ok()) return target.status;
  target_ = target.value;
  if (sys::Fstat(target_, &target_info_) != 0 || !S_ISREG(target_info_.st_mode) ||
      IdOf(target_info_) != found_->id) {
    // Changed between the look and the open.
    Discard();
    changed_after_look_ = true;
    return {kAccessDenied, EACCES};
  }
  if (StickyFolderRefusesOpen(folder_info, target_info_)) {
    Discard();
    return {kAccessDenied, EACCES};
  }
  struct stat final_info;
  const bool same_entry =
      sys::Stat(final_.c_str(), &final_info) == 0 && IdOf(final_info) == found_->id;
  // A rename would part the file from its other names, or be refused.
  if (target_info_.st_nlink > 1 || !same_entry ||
      StickyFolderRefusesRename(folder_info, target_info_)) {
    in_place_ = true;
  }
  return kFileDone;
}

StandardStream::State ReplacingFile::ToStandardOutput() {
  Forget();
  const StandardStream::State state = StandardStream::Output().Check();
  to_output_ = state == StandardStream::State::kReady;
  return state;
}

FileStatus ReplacingFile::CreateIn(const std::string& folder, const std::string& beside) {
  int fd = -1;
  // An unnamed file gets its name through /proc at the end; without /proc it could not.
  // The open's own failure is told apart from that test's.
  bool named = sys::Access(kProcFolder, X_OK) != 0;
  if (!named) {
    fd = internal::OpenRetrying(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, kPrivateMode);
    named = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR);
  }
  if (named) {
    // No unnamed files here (file system, kernel or /proc): a hidden name beside the
    // target, made only if it is not there yet.
    uint32_t serial = sys::Random();
    for (int attempt = 0; attempt < kNameTries; ++attempt, serial = NextSerial(serial)) {
      std::string name = TemporaryName(beside, serial);
      fd = internal::OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
      if (fd >= 0) {
        named_ = std::move(name);
        break;
      }
      if (errno != EEXIST) break;
    }
  }
  if (fd < 0) return StatusOfErrno(errno == ENOENT ? ENOTDIR : errno);
  const FileResult<FileHandle> temporary = internal::AsFileHandle(fd);
  if (!temporary.ok()) {
    Discard();
    return temporary.status;
  }
  temporary_ = temporary.value;
  beside_ = beside;
  return kFileDone;
}

FileResult<FileHandle> ReplacingFile::Create() {
  if (to_output_) {
    in_place_ = true;
    in_temporary_folder_ = true;
    const FileStatus status =
        CreateIn(internal::TemporaryFolder(), internal::TemporaryFolder() + "/voc");
    if (!status.ok()) return {kNoFile, status};
  } else if (const FileStatus status = CreateIn(FolderOf(final_), final_); !status.ok()) {
    // A folder that takes no new file still lets a file the user may write be rewritten;
    // the data waits in $TMPDIR.
    if (target_ < 0) return {kNoFile, status};
    if (!CreateIn(internal::TemporaryFolder(),
                  internal::TemporaryFolder() + "/" + std::string(BaseOf(final_)))
             .ok()) {
      return {kNoFile, status};
    }
    in_place_ = true;
    in_temporary_folder_ = true;
  }
  if (target_ >= 0 && !in_place_ && !Carry()) in_place_ = true;
  // Data copied out to standard output never needs a name of its own; data rewritten in
  // place keeps one until it is in, in case the copy fails midway.
  if (to_output_ && !named_.empty()) {
    sys::Unlink(named_.c_str());
    named_.clear();
  }
  return {static_cast<FileHandle>(temporary_)};
}

bool ReplacingFile::Carry() {
  struct stat info;
  if (sys::Fstat(temporary_, &info) != 0) return false;
  if ((info.st_uid != target_info_.st_uid || info.st_gid != target_info_.st_gid) &&
      sys::Fchown(temporary_, target_info_.st_uid, target_info_.st_gid) != 0) {
    return false;
  }
  return sys::CopyPermissions(final_.c_str(), target_, final_.c_str(), temporary_) == 0 &&
         sys::CopyAttributes(final_.c_str(), target_, final_.c_str(), temporary_) == 0;
}

FileStatus ReplacingFile::Commit() {
  failed_step_ = {};
  incomplete_ = false;
  interrupted_ = false;
  kept_.clear();
  if (temporary_ < 0) return FailAt("write", EBADF);
  if (to_output_) {
    const WholeWrite written = StandardStream::Output().WriteWhole(temporary_);
    copied_ = written.copied;
    length_ = written.length;
    interrupted_ = written.interrupted;
    if (!written.status.ok()) return FailAt("write", written.status.system_error);
    Discard();
    return kFileDone;
  }
  if (in_place_) {
    if (const FileStatus status = CopyOut(target_); !status.ok()) return status;
    const int closed = sys::Close(target_);
    target_ = -1;
    if (closed != 0 && errno != EINTR) {
      incomplete_ = true;
      return FailAt("write", errno);
    }
    Discard();
    return kFileDone;
  }
  if (target_ >= 0) {
    sys::Close(target_);
    target_ = -1;
  } else if (GiveNewFileMode(temporary_, FolderOf(final_)) != 0) {
    // A new file ends with the mode a plain creation gives it.
    return FailAt("replace", errno);
  }
  GiveBackRoom();
  return LinkAndRename();
}

void ReplacingFile::ExpectLength(int64_t length) {
  // A file that replaces an earlier one by rename has its blocks still to be taken when
  // the rename comes: ext4 then starts writing its data out first (auto_da_alloc), so
  // that a crash soon after does not leave the name with a file of zeros.
  if (temporary_ < 0 || length <= 0 || found_.has_value()) return;
  // The blocks past the file's end, the size as the writes make it.
  if (sys::Fallocate(temporary_, FALLOC_FL_KEEP_SIZE, 0, length) == 0) expected_ = length;
}

void ReplacingFile::GiveBackRoom() {
  const int64_t expected = std::exchange(expected_, 0);
  struct stat info;
  // Cut to its own length, a file keeps no block past its end.
  if (expected > 0 && sys::Fstat(temporary_, &info) == 0 && info.st_size < expected) {
    sys::Ftruncate(temporary_, info.st_size);
  }
}

int ReplacingFile::LinkUnnamed() {
  // linkat replaces no name: a fresh hidden one is tried until one is free.
  const std::string proc = std::string(kProcFolder) + "/" + std::to_string(temporary_);
  uint32_t serial = sys::Random();
  for (int attempt = 0; attempt < kNameTries; ++attempt, serial = NextSerial(serial)) {
    std::string name = TemporaryName(beside_, serial);
    if (sys::LinkAt(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named_ = std::move(name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

FileStatus ReplacingFile::LinkAndRename() {
  // The unnamed file gets a hidden name, then takes the target's by rename. Only between
  // the two does a name of its own exist.
  if (named_.empty()) {
    if (const int error = LinkUnnamed(); error != 0) return FailAt("replace", error);
  }
  // Linux releases the descriptor even when close is interrupted.
  const int closed = sys::Close(temporary_);
  temporary_ = -1;
  if (closed != 0 && errno != EINTR) return FailAt("close", errno);
  if (sys::Rename(named_.c_str(), final_.c_str()) != 0) return FailAt("replace", errno);
  named_.clear();
  return kFileDone;
}

FileStatus ReplacingFile::Reserve(int out, off_t length) {
  struct stat& before = before_reserve_;
  if (sys::Fstat(out, &before) != 0) return FailAt("write", errno);
  int reserved;
  do {
    reserved = sys::Fallocate(out, FALLOC_FL_KEEP_SIZE, 0, length);
  } while (reserved != 0 && errno == EINTR);
  if (reserved == 0) return kFileDone;
  const int error = errno;
  if (error == EOPNOTSUPP || error == ENOSYS) {
    // No reservation on this file system: the growth is weighed against the room left.
    struct statvfs room;
    if (length > before.st_size && sys::Fstatvfs(out, &room) == 0 &&
        static_cast<uint64_t>(length - before.st_size) >
            static_cast<uint64_t>(room.f_bavail) * room.f_frsize) {
      return FailAt("write", ENOSPC);
    }
    return kFileDone;
  }
  Unreserve(out);
  return FailAt("write", error);
}

void ReplacingFile::Unreserve(int out) {
  // A reservation can keep blocks, or even grow the file: it is cut back to what it was,
  // its times put back (its change time moves).
  sys::Ftruncate(out, before_reserve_.st_size);
  const struct timespec times[2] = {before_reserve_.st_atim, before_reserve_.st_mtim};
  sys::Futimens(out, times);
}

void ReplacingFile::KeepWhole() {
  if (named_.empty() && LinkUnnamed() != 0) return;
  kept_ = std::move(named_);
  named_.clear();
}

FileStatus ReplacingFile::CopyOut(int out) {
  SignalsHeld held;
  const off_t length = sys::Lseek(temporary_, 0, SEEK_END);
  if (length < 0 || sys::Lseek(temporary_, 0, SEEK_SET) != 0) return FailAt("write", errno);
  length_ = length;
  copied_ = 0;
  if (length > 0) {
    if (const FileStatus status = Reserve(out, length); !status.ok()) return status;
  }
  if (sys::Lseek(out, 0, SEEK_SET) != 0) return FailAt("write", errno);
  std::vector<uint8_t> buffer(kCopyBytes);
  // Cut short once the target's first byte was overwritten: the earlier sound is gone, the
  // whole new one is kept under a name of its own.
  const auto cut_short = [this, out](int error) {
    if (copied_ > 0) {
      incomplete_ = true;
      KeepWhole();
    } else {
      Unreserve(out);
    }
    return FailAt("write", error);
  };
  while (copied_ < length) {
    const ssize_t got = sys::Read(temporary_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return cut_short(got < 0 ? errno : EIO);
    int error = 0;
    copied_ += static_cast<off_t>(internal::WriteAll(out, buffer.data(), static_cast<size_t>(got),
                                                     /*stoppable=*/false, &error));
    if (error != 0) return cut_short(error);
  }
  if (sys::Ftruncate(out, length) != 0) return cut_short(errno);
  return kFileDone;
}

FileStatus ReplacingFile::FailAt(std::string_view step, int error) {
  failed_step_ = step;
  Discard();
  return StatusOfErrno(error);
}

void ReplacingFile::Forget() {
  Discard();
  found_.reset();
  changed_after_look_ = false;
  to_output_ = false;
  in_place_ = false;
  in_temporary_folder_ = false;
}

void ReplacingFile::Discard() {
  if (temporary_ >= 0) sys::Close(temporary_);
  temporary_ = -1;
  expected_ = 0;
  if (!named_.empty()) sys::Unlink(named_.c_str());
  named_.clear();
  if (target_ >= 0 && !to_output_) sys::Close(target_);
  target_ = -1;
}

}  // namespace fileio
