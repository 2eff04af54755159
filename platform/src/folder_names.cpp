#include "folder_names.h"

#include <dirent.h>
#include <time.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "qvplatform/ascii.h"

namespace platform::folder_names {
namespace {

// How long after a folder's last modification a listing of it is trusted: far above the tick in
// which Linux file systems keep their times (at most 10 ms). (On a file system that ignores
// letter case, as FAT with its two-second tick, no name is ever looked for here: the path as
// written is found.)
constexpr int64_t kSettledAfterNs = 1'000'000'000;
// The most folders whose listings are kept; past it the cache starts afresh. A folder of more
// entries than kMostNames is listed at each look-up rather than kept.
constexpr size_t kMostFolders = 128;
constexpr size_t kMostNames = 1024;

int64_t Nanoseconds(const timespec& time) {
  return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

// What tells one state of a folder from another.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  nlink_t links = 0;
  off_t size = 0;
  int64_t modified = 0;
  int64_t changed = 0;

  static Stamp Of(const struct stat& st) {
    return {st.st_dev,  st.st_ino, st.st_nlink, st.st_size, Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
  }
  bool operator==(const Stamp& other) const = default;
};

struct Listing {
  Stamp stamp;
  // Each folded name with the first entry (in byte order) that folds to it.
  std::unordered_map<std::string, std::string> by_folded;

  std::optional<std::string> Find(const std::string& folded) const {
    const auto found = by_folded.find(folded);
    if (found == by_folded.end()) return std::nullopt;
    return found->second;
  }
};

std::mutex g_lock;
std::unordered_map<std::string, Listing> g_listings;  // by the folder's path as asked

std::optional<Listing> List(const std::string& folder, const Stamp& stamp) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  Listing listing{stamp, {}};
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    const auto [kept, added] = listing.by_folded.try_emplace(AsciiLower(name), name);
    // std::string compares bytes as unsigned char, which is the byte order wanted.
    if (!added && name < kept->second) kept->second = std::string(name);
  }
  ::closedir(dir);
  return listing;
}

}  // namespace

std::optional<std::string> FirstCaseInsensitiveMatch(const std::string& folder,
                                                     const struct stat& folder_stat,
                                                     std::string_view name) {
  const Stamp stamp = Stamp::Of(folder_stat);
  const std::string folded = AsciiLower(name);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    const auto found = g_listings.find(folder);
    if (found != g_listings.end() && found->second.stamp == stamp) return found->second.Find(folded);
  }
  // The folder's state was taken before it is listed: a change made meanwhile gives the next
  // look-up another stamp, so the listing is never older than the stamp it is kept under.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::optional<Listing> listing = List(folder, stamp);
  if (!listing) return std::nullopt;
  std::optional<std::string> match = listing->Find(folded);
  if (Nanoseconds(now) - stamp.modified > kSettledAfterNs &&
      listing->by_folded.size() <= kMostNames) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_listings.size() >= kMostFolders && g_listings.count(folder) == 0) g_listings.clear();
    g_listings[folder] = std::move(*listing);
  }
  return match;
}

}  // namespace platform::folder_names
