#pragma once

// Names as the programs' file system matched them: component by component (directories
// too), first the spelling given, then the folded (upper-case) spelling, then the one
// entry that matches without regard to case.

#include <string>
#include <string_view>
#include <vector>

namespace fileio {

struct NameLookup {
  enum class Status {
    kFound,        // every component names an existing entry
    kNew,          // the directories exist; the last component names nothing yet
    kAmbiguous,    // a component matches several entries, and only without regard to case
    kNoDirectory,  // a directory component names nothing (or no directory)
  };
  Status status;
  // kFound: the existing entry, each component as it is on disk. kNew: the path a new
  // file takes, its directories as on disk and its last component as given. Otherwise
  // the components matched so far followed by the rest as given.
  std::string path;
  // kAmbiguous: the entries that match the component without regard to case, each as a
  // path (the components before it as on disk), in byte order.
  std::vector<std::string> candidates;
  // kFound on the first look: the entry's type bits as lstat gave them (a link's own);
  // 0 when the search went component by component.
  unsigned mode = 0;
};

// "." and ".." and empty components pass through unchanged. A name that exists as given
// costs one lstat. A component that cannot be looked at (no permission, a device
// failure) ends the search: the rest is kept as given, for the call on the path to
// report why. The name must not hold a byte 0; the empty name is kNew with an empty path.
NameLookup LookUpName(std::string_view name);

// A target: its folders found as LookUpName finds them, its last component exactly as
// given, so that a file is replaced only under its own spelling and a new one never
// costs a listing of its folder. kFound when an entry of that spelling exists.
NameLookup LookUpTarget(std::string_view name);

}  // namespace fileio
