#pragma once

// libacl's perm_copy_fd and libattr's attr_copy_fd, loaded at their first call: only a
// run that replaces an existing target needs them, so no other run maps the libraries.
// Both return -1 with errno ENOTSUP when their library cannot be loaded.

namespace fileio::sys {

int LoadedPermCopy(const char* from_path, int from, const char* to_path, int to);
int LoadedAttrCopy(const char* from_path, int from, const char* to_path, int to);

}  // namespace fileio::sys
