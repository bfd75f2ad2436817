#pragma once

// A target written whole in a temporary file before it takes the place of the name it is
// for, so that the name always holds either the earlier file or the finished one.
//
// The usual way is an unnamed temporary file (O_TMPFILE) in the target's folder, named at
// the end and renamed over the target; the new file first takes on the old one's owner,
// group, mode, ACL and extended attributes. Where a rename cannot keep what the old file
// was (other hard links, an owner or attribute the new file cannot carry, a folder that
// takes no new file, a sticky folder that would refuse the rename), the complete data is
// copied into the old file in place instead, with the ending signals held off meanwhile
// and the room for the new length reserved before its first byte is overwritten.
// Links are written through: the file a symbolic link names is the one replaced.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/fileio/file_access.h"
#include "common/fileio/file_id.h"
#include "common/fileio/file_status.h"
#include "common/fileio/standard_stream.h"

namespace fileio {

// The hidden name that try `serial` gives a temporary file beside `path`:
// ".OUT.VOC.3f9a1c".
std::string TemporaryName(std::string_view path, uint32_t serial);

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // whatever is not committed is discarded
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // What an existing target is, links followed.
  struct Found {
    FileId id;
    uint32_t mode = 0;  // st_mode
  };

  // Looks at `path`: what it leads to, and which file is to be written (the one its
  // symbolic links name; for a dangling link the name it gives). The error when the name
  // cannot be followed (ELOOP: links that go round in a loop).
  FileStatus Find(std::string_view path);
  // The entry found (of any kind); empty for a new name.
  const std::optional<Found>& found() const { return found_; }

  // Before anything is written: an existing regular file must be one the user may open
  // for writing (a read-only one is refused, root included: 75); a new name needs a
  // folder that exists (76) and takes new files, and must fit the folder's name limit
  // (64). The error of a refusal.
  FileStatus Admit();
  // After a refused Admit: the entry found was replaced between the look and the open
  // (another program wrote the same target meanwhile), so a new look may admit it.
  bool changed_after_look() const { return changed_after_look_; }

  // Standard output instead of a named target, where it is ready for sound: the data
  // waits in an unnamed file in $TMPDIR and is written out whole once it is complete.
  StandardStream::State ToStandardOutput();

  // The temporary file that takes the data, open for reading and writing and private to
  // the user (0600) until it takes the mode it ends with; kNoFile with the error when
  // none can be made.
  FileResult<FileHandle> Create();
  // The data is to be about `length` bytes: for a new name, the room for them is taken in
  // the temporary file at once, so that the writes find their blocks there instead of
  // asking the file system for each one (not where an earlier file is replaced). Only a
  // hint: where the room cannot be had, the writes go on as they would have. Room left
  // past the data's end is given back at Commit.
  void ExpectLength(int64_t length);

  // Puts the complete data in the target's place. On failure, the error and the step
  // that failed; incomplete() then tells whether the target was partly rewritten
  // (kept_as() names the whole new data then), interrupted() whether a stop signal cut
  // the copy to standard output short (copied() of length() bytes went out).
  FileStatus Commit();
  // The temporary file closed and gone; the target as it was.
  void Discard();

  // "close", "replace" or "write": the step of a failed Commit.
  std::string_view failed_step() const { return failed_step_; }
  bool incomplete() const { return incomplete_; }
  const std::string& kept_as() const { return kept_; }
  bool interrupted() const { return interrupted_; }
  int64_t copied() const { return copied_; }
  int64_t length() const { return length_; }
  bool in_place() const { return in_place_; }
  // The data waits in $TMPDIR (standard output, or a folder that takes no new file).
  bool in_temporary_folder() const { return in_temporary_folder_; }

 private:
  FileStatus CreateIn(const std::string& folder, const std::string& beside);
  // Owner, group, mode, ACL and attributes of the old file onto the new one.
  bool Carry();
  // The unnamed temporary file linked to a fresh hidden name beside `beside_`: 0, or the
  // errno.
  int LinkUnnamed();
  FileStatus LinkAndRename();
  // The room ExpectLength took past the data's end, given back.
  void GiveBackRoom();
  // The room for `length` bytes reserved in the file rewritten in place; where it cannot
  // be had, the file as it was and the error.
  FileStatus Reserve(int out, off_t length);
  // The file rewritten in place back to its length and times before Reserve.
  void Unreserve(int out);
  // After a copy in place that failed midway: the whole new data keeps a name (kept_).
  void KeepWhole();
  FileStatus CopyOut(int out);
  FileStatus FailAt(std::string_view step, int error);
  void Forget();

  std::string path_;   // the name as given
  std::string final_;  // the file written: the target, or what its links name
  std::optional<Found> found_;
  int target_ = -1;  // the existing file, open for writing
  struct stat target_info_ {};
  struct stat before_reserve_ {};
  bool to_output_ = false;
  bool in_place_ = false;
  bool in_temporary_folder_ = false;
  int temporary_ = -1;
  std::string named_;   // the temporary file's name, while it has one
  std::string beside_;  // the name the temporary file's hidden names are made from
  std::string kept_;    // where the whole new data stayed after a failed copy in place
  std::string_view failed_step_;
  bool incomplete_ = false;
  bool changed_after_look_ = false;
  bool interrupted_ = false;
  int64_t copied_ = 0;
  int64_t length_ = 0;
  int64_t expected_ = 0;  // the room taken by ExpectLength
};

}  // namespace fileio
