#include "tools/run_command/run_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

enum class Lock { kTaken, kBusy, kUnguarded };

bool SameFile(int fd, const struct stat& file) {
  struct stat other {};
  return fstat(fd, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

bool LockNow(int fd) {
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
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

Lock TakeLock(const std::string& folder, platform::UniqueFd& held) {
  if (folder.empty()) return Lock::kUnguarded;
  platform::UniqueFd opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.valid()) return Lock::kUnguarded;
  if (LockNow(opened.get())) {
    held = std::move(opened);
    return Lock::kTaken;
  }
  if (errno != EWOULDBLOCK) return Lock::kUnguarded;
  const int inherited = InheritedDescriptorOf(opened.get());
  if (inherited >= 0 && LockNow(inherited)) {
    // The run's own lock, handed down: its children do not get it.
    fcntl(inherited, F_SETFD, FD_CLOEXEC);
    held.Reset(inherited);
    return Lock::kTaken;
  }
  return Lock::kBusy;
}

}  // namespace

bool RunGuard::Take(const std::string& registry_dir, const std::string& install_dir,
                    std::string& busy_folder) {
  // The registry folder is made (as the registry makes it, for this user alone) when it is
  // missing, so that even a first run is guarded; an installation missing is not in use.
  if (!registry_dir.empty()) mkdir(registry_dir.c_str(), 0700);
  for (const std::string& folder : {registry_dir, install_dir}) {
    platform::UniqueFd held;
    const Lock lock = TakeLock(folder, held);
    if (lock == Lock::kBusy) {
      busy_folder = folder;
      return false;
    }
    if (held.valid()) held_.push_back(std::move(held));
  }
  return true;
}

void RunGuard::HandDownAcrossExec() const {
  for (const platform::UniqueFd& held : held_) fcntl(held.get(), F_SETFD, 0);
}

std::vector<int> RunGuard::Descriptors() const {
  std::vector<int> descriptors;
  for (const platform::UniqueFd& held : held_) descriptors.push_back(held.get());
  return descriptors;
}
