// What belongs to a file besides its bytes (owner, group, mode, ACL and
// extended attributes), carried over to the new file that replaces it.
// Internal to the POSIX writer.
#pragma once

#include <sys/stat.h>

#include <string>

namespace fadewise {

// Gives the open file `toFd` the owner, group and mode of `from` (whose
// stat is `fromStat`) and exactly its extended attributes, ACLs included
// (an ACL is the attribute system.posix_acl_access). False when any of it
// cannot be set by this process: the caller must then not replace `from`
// with `toFd`'s file.
bool CarryOverIdentity(const std::string& from, const struct stat& fromStat, int toFd);

}  // namespace fadewise
