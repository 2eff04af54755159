#include "tools/run_command/run_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum class Lock { kTaken, kBusy, kUnguarded, kFailed };

// A folder whose path keeps being removed or replaced between its open and its lock is given up
// after this many tries.
constexpr int kLockTries = 20;

bool SameFile(int fd, const struct stat& file) {
  struct stat other {};
  return fstat(fd, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

// Whether the path still names the folder open in fd.
bool PathNames(const std::string& path, int fd) {
  struct stat file {};
  return stat(path.c_str(), &file) == 0 && SameFile(fd, file);
}

// operation: LOCK_EX or LOCK_SH.
bool LockNow(int fd, int operation) {
  int result;
  do {
    result = flock(fd, operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// A descriptor this process was handed on the same folder: an exec kept it open, and the
// lock it holds is then this run's.
int InheritedDescriptorOf(int opened) {
  struct stat file {};
  if (fstat(opened, &file) != 0) return -1;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == opened || fd == dirfd(folder)) continue;
    if (SameFile(static_cast<int>(fd), file)) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(folder);
  return found;
}

// The target of a symbolic link that points to nothing (a folder not made yet); empty when the
// path is no such link.
std::string MissingLinkTarget(const std::string& path) {
  struct stat link {};
  struct stat target {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::string();
  if (stat(path.c_str(), &target) == 0 || errno != ENOENT) return std::string();
  char named[4096];
  const ssize_t length = readlink(path.c_str(), named, sizeof named - 1);
  return length > 0 ? std::string(named, static_cast<size_t>(length)) : std::string();
}

// Makes the folder and its missing parents (as mkdir -p), each with mode (less the umask); the
// ones made are added to made, outermost first. False with the reason in why.
bool MakeFolders(const std::string& folder, mode_t mode, std::vector<std::string>& made,
                 std::string& why) {
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && part.back() != '/') {
      if (mkdir(part.c_str(), mode) == 0) {
        made.push_back(part);
      } else if (errno != EEXIST) {
        why = "cannot make " + part + ": " + std::strerror(errno);
        return false;
      } else if (const std::string target = MissingLinkTarget(part); !target.empty()) {
        // A path that names nothing but a link: mkdir cannot make what it points to.
        why = part + " is a symbolic link to " + target +
              ", which does not exist; make that folder, or name another";
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

Lock TakeLock(const std::string& folder, mode_t mode, int operation, bool make_missing,
              std::vector<std::string>& made, platform::UniqueFd& held, std::string& why) {
  if (folder.empty()) return Lock::kUnguarded;
  for (int tries = 0; tries < kLockTries; ++tries) {
    if (make_missing && !MakeFolders(folder, mode, made, why)) return Lock::kFailed;
    platform::UniqueFd opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid()) {
      // Removed meanwhile (a refused run undoing what it made): made again.
      if (make_missing && errno == ENOENT) continue;
      if (!make_missing) return Lock::kUnguarded;
      why = "cannot open it: " + std::string(std::strerror(errno));
      return Lock::kFailed;
    }
    if (!LockNow(opened.get(), operation)) {
      if (errno != EWOULDBLOCK) return Lock::kUnguarded;
      // The run's own lock, handed down (an exclusive one on the build folder becomes shared:
      // the build is over).
      const int inherited = InheritedDescriptorOf(opened.get());
      if (inherited < 0 || !LockNow(inherited, operation)) return Lock::kBusy;
      // Its children do not get it.
      fcntl(inherited, F_SETFD, FD_CLOEXEC);
      opened.Reset(inherited);
    }
    // A folder removed or replaced between its open and its lock guards nothing: again.
    if (!PathNames(folder, opened.get())) continue;
    held = std::move(opened);
    return Lock::kTaken;
  }
  why = "its path kept changing";
  return Lock::kFailed;
}

std::string WithClosingSlash(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

RunGuard::Outcome RunGuard::Take(const std::string& registry_dir, const std::string& install_dir,
                                 const std::string& build_dir, bool make_missing,
                                 std::string& folder, std::string& why) {
  struct Guarded {
    const std::string* path;
    mode_t mode;
    int operation;
    bool made_when_missing;
  };
  // The registry folder is private to its user, as the registry makes it; the installation gets
  // what the user's umask gives, as an install would. The build is there already, and shared by
  // the runs of it.
  const Guarded folders[] = {{&registry_dir, 0700, LOCK_EX, make_missing},
                             {&install_dir, 0777, LOCK_EX, make_missing},
                             {&build_dir, 0, LOCK_SH, false}};
  for (const auto& [path, mode, operation, made_when_missing] : folders) {
    platform::UniqueFd held;
    std::vector<std::string> made;
    const Lock lock = TakeLock(*path, mode, operation, made_when_missing, made, held, why);
    if (lock == Lock::kBusy || lock == Lock::kFailed) {
      folder = WithClosingSlash(*path);
      Undo();
      return lock == Lock::kBusy ? Outcome::kBusy : Outcome::kFailed;
    }
    if (held.valid()) {
      held_.push_back(std::move(held));
      made_.push_back(std::move(made));
    }
  }
  return Outcome::kTaken;
}

void RunGuard::Undo() {
  // Each folder made is empty and held by this run alone (its lock): removed before the lock
  // goes, then its parents made for it, where nothing else came into them meanwhile and no other
  // run or manager has locked them since (a concurrent run's new installation may be one): each
  // is locked for its removal, so that none is removed under another's lock.
  for (size_t i = held_.size(); i-- > 0;) {
    for (auto made = made_[i].rbegin(); made != made_[i].rend(); ++made) {
      platform::UniqueFd parent;
      if (made != made_[i].rbegin()) {
        parent.Reset(open(made->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!parent.valid() || !LockNow(parent.get(), LOCK_EX) || !PathNames(*made, parent.get())) {
          break;
        }
      }
      if (rmdir(made->c_str()) != 0) break;
    }
  }
  held_.clear();
  made_.clear();
}

void RunGuard::HandDownAcrossExec() const {
  for (const platform::UniqueFd& held : held_) fcntl(held.get(), F_SETFD, 0);
}

std::vector<int> RunGuard::Descriptors() const {
  std::vector<int> descriptors;
  for (const platform::UniqueFd& held : held_) descriptors.push_back(held.get());
  return descriptors;
}
