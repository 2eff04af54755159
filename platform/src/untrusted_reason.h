// Why the registry does not trust a folder or file, in words that name the real cause: a mode
// such as 0700 is safe in itself, and a refusal for another owner must not read as one of mode.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// The reason an entry with this owner and mode (from stat) is not trusted by a process whose
// effective user is `self`: it must belong to `self` or root, and neither its group nor others
// may write it. "is owned by another user (uid 1001; this process runs as uid 1000)", "can be
// written by others (mode 0777)", or both joined by " and "; empty when the entry is trusted.
std::string UntrustedReason(uid_t owner, mode_t mode, uid_t self);

}  // namespace platform
