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

std::string InFolder(const std::string& folder, const char* name) {
  if (folder.empty()) return std::string();
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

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

// A descriptor this process was handed on the same lock file: an exec kept it open, and the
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

Lock TakeLock(const std::string& path, platform::UniqueFd& held) {
  if (path.empty()) return Lock::kUnguarded;
  platform::UniqueFd opened(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  // A lock file that cannot be written (an installation of another owner) still takes a lock.
  if (!opened.valid()) opened.Reset(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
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

std::string RegistryLockFile(const std::string& registry_dir) {
  return InFolder(registry_dir, "qvrun.lock");
}

std::string InstallationLockFile(const std::string& install_dir) {
  return InFolder(install_dir, ".qvrun.lock");
}

bool RunGuard::Take(const std::string& registry_dir, const std::string& install_dir,
                    std::string& busy_folder) {
  const std::pair<std::string, std::string> guarded[] = {
      {RegistryLockFile(registry_dir), registry_dir},
      {InstallationLockFile(install_dir), install_dir}};
  for (const auto& [lock_file, folder] : guarded) {
    platform::UniqueFd held;
    const Lock lock = TakeLock(lock_file, held);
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
