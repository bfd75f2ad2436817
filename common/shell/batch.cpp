/*
 * Converts the sources of one command line, one after another, into a single folder. RunBatch
 * checks the folder and then the target names of all sources, so these refusals come before a file
 * is converted. After that it hands each word to the shell object, names the target from the
 * source and calls the converter. The shell object carries source_name and target_name between
 * these steps, so their order matters. Each outcome feeds a tally for the last line and the worst
 * exit status.
 */
#include "common/shell/batch.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/fileio/name_lookup.h"
#include "common/text/shown_name.h"
#include "pc/stop_signal.h"

namespace shell {
namespace {

// An empty folder would give "/b.voc", a name in the root; ParseOptions refuses an empty DIR
// earlier.
std::string InFolder(const std::string& folder, std::string_view name) {
  return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

// The target folder must be one; told once, with the exit status.
int CheckFolder(ConverterShell& shell, const std::string& folder) {
  const fileio::NameLookup lookup = fileio::LookUpName(folder);
  if (lookup.status == fileio::NameLookup::Status::kAmbiguous) {
    shell.ShowError(AmbiguousText(folder, lookup.candidates));
    return kExitStopped;
  }
  switch (fileio::KindOfFound(lookup)) {
    case fileio::NameKind::kDirectory:
      return kExitOk;
    case fileio::NameKind::kNone:
      shell.ShowError(FailureText("write into", folder, fileio::kPathNotFound, ENOENT));
      return kExitFailed;
    default:
      shell.ShowError(NamedText{"Cannot write into ", folder, ": it is not a folder."});
      return kExitStopped;
  }
}

// How the files of a batch ended, for the last line.
struct Tally {
  int written = 0;
  int left = 0;
  int refused = 0;
  int failed = 0;

  // The flag is tested before the status: a target left as it was comes with kExitStopped and
  // would otherwise count as refused.
  void Count(int status, bool left_as_it_was) {
    if (left_as_it_was) {
      ++left;
    } else if (status == kExitOk) {
      ++written;
    } else if (status == kExitStopped) {
      ++refused;
    } else {
      ++failed;
    }
  }
  int done() const { return written + left + refused + failed; }

  // "3 files: 2 written, 1 failed": the counts that are not zero; after a stop signal,
  // how many were done.
  std::string Line(size_t files, bool interrupted) const {
    std::string line = std::to_string(files) + " files:";
    const char* separator = " ";
    const auto add = [&](int count, const char* what) {
      if (count == 0) return;
      line += separator + std::to_string(count) + " " + what;
      separator = ", ";
    };
    add(written, "written");
    add(left, "left as they were");
    add(refused, "refused");
    add(failed, "failed");
    if (interrupted) {
      // Five files, two written, then a signal: "5 files: 2 written; interrupted after 2". With
      // none done no count precedes, so a blank replaces the semicolon.
      line += std::string(done() > 0 ? "; " : " ") + "interrupted after " + std::to_string(done());
    }
    return line;
  }
};

}  // namespace

// Trailing slashes are cut before the last slash is sought, or "dir/b.voc/" would give an empty
// name. A name of slashes alone comes back unchanged.
std::string LastComponent(std::string_view name) {
  const size_t end = name.find_last_not_of('/');
  if (end == std::string_view::npos) return std::string(name);
  name = name.substr(0, end + 1);
  const size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

int RunBatch(ConverterShell& shell, int (*convert)(ConverterShell& shell)) {
  const Options& options = shell.options();
  const std::string& folder = *options.target_directory;
  const std::string program(shell.layout().options.program);
  if (const int status = CheckFolder(shell, folder); status != kExitOk) return status;
  // Two sources of one last component would write one target: refused before any is.
  std::map<std::string, std::string> first_of;
  for (const std::string& word : options.names) {
    const std::string source = shell.SourceSpelling(word);
    // emplace keeps the earlier entry, so at->second is the first source: "a/x.voc" and "b/x.voc"
    // meet at "x.voc".
    const auto [at, fresh] = first_of.emplace(LastComponent(source), source);
    if (!fresh) {
      shell.ShowError("two sources would make the same target " +
                      text::EscapedName(InFolder(folder, at->first)) + ": " +
                      text::EscapedName(at->second) + " and " + text::EscapedName(source));
      return kExitStopped;
    }
  }
  Tally tally;
  int worst = kExitOk;
  const auto tell = [&](bool interrupted) {
    if (options.names.size() < 2) return;
    shell.machine().console.Note(program + ": " + tally.Line(options.names.size(), interrupted));
  };
  for (const std::string& word : options.names) {
    // This status stays when the word gives no source name or the target is left alone, so both
    // raise the batch's status to at least 1.
    int status = kExitStopped;
    bool left = false;
    if (pc::PendingStopSignal() == 0) {
      shell.TakeSourceWord(word);
      if (!shell.source_name.empty()) {
        shell.target_name = InFolder(folder, LastComponent(shell.source_name));
        left = shell.LeaveExistingTarget(shell.target_name);
        if (!left) status = convert(shell);
      }
    }
    const int signal = pc::PendingStopSignal();
    // With a signal pending, a file that ended with 128 or more is not counted as done.
    if (signal == 0 || status < 128) {
      tally.Count(status, left);
      worst = std::max(worst, status);
    }
    if (signal != 0) {
      // The file in progress ends as a single run would; those done stay.
      tell(/*interrupted=*/true);
      return 128 + signal;
    }
  }
  tell(/*interrupted=*/false);
  return worst;
}

}  // namespace shell
