// The letter-case match of a name in a folder (ResolvePath's look-up), from a cache of the names
// of folders listed lately, so that a path that does not exist as written (a file the system
// looks for on every call, say) does not cost a listing of its folder each time.
//
// A folder's listing is used again only while the folder is unchanged: same device, inode, link
// count, size, modification and status-change time as when it was listed. Any entry made,
// removed or renamed in the folder changes its modification time, but the file system keeps
// those times in coarse ticks: a change in the same tick as the listing could leave the time as
// it was. A listing is therefore trusted only when it was taken well after the folder's last
// modification (kSettledAfter); a folder modified just before its listing is listed again at each
// look-up until it has settled.
//
// Threads: every function may be called from any thread; the cache is guarded by its own lock,
// which no listing holds.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::folder_names {

// The first entry of `folder` (in byte order, "." and ".." left out) that equals `name` with
// ASCII letters folded; nullopt when none does or the folder cannot be listed. `folder_stat` is
// the folder's stat(), taken by the caller before this call.
std::optional<std::string> FirstCaseInsensitiveMatch(const std::string& folder,
                                                     const struct stat& folder_stat,
                                                     std::string_view name);

}  // namespace platform::folder_names
