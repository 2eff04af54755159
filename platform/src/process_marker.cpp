/*
 * Marks a running process by an exclusive flock on a file in the user's temporary folder, together
 * with a text that other processes can read. Acquire opens and locks the file, SetText fills it,
 * and Release empties it and closes the descriptor. The lock, not the file's existence, tells
 * whether a marker is held, so one whose owner died counts as free although its file remains. The
 * probing functions open the file anew and try a shared lock, which fails while an owner has the
 * exclusive one.
 */
#include "qvplatform/process_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "qvplatform/ascii.h"
#include "qvplatform/fs_status.h"
#include "qvplatform/paths.h"
#include "qvplatform/unique_fd.h"

namespace platform {
namespace {

// Counted in bytes after escaping and with ".marker": 248 plain characters fit, but only 82 that
// need escaping (82 * 3 + 7 = 253).
constexpr size_t kMaxFileName = 255;

// A process that tests a marker (IsProcessMarkerHeld) holds a shared lock for a moment; taking
// the marker tries again for a short while so that such a test is not taken for an owner.
constexpr int kLockAttempts = 10;
// Ten attempts have nine pauses between them, so a marker that stays locked is reported as held
// elsewhere after at least 18 ms.
constexpr std::chrono::milliseconds kLockRetryPause{2};

FsStatus MarkerPath(std::string_view name, std::string* path) {
  if (name.empty()) return FsStatus::Error("a process marker needs a name");
  const std::string file = ProcessMarkerFileName(name);
  if (file.size() > kMaxFileName) {
    return FsStatus::Error("process marker name \"" + std::string(name) + "\" is too long");
  }
  std::string folder;
  FsStatus status = UserTempFolder(&folder);
  if (status.ok()) *path = folder + file;
  return status;
}

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// Reads a whole file through a descriptor from its start.
bool ReadAllAt(int fd, std::string* text) {
  std::string data;
  char buffer[4096];
  for (off_t offset = 0;;) {
    // pread takes its own offset, so the text is read from byte 0 however often the descriptor was
    // used before.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  *text = std::move(data);
  return true;
}

enum class HeldState { kHeld, kFree, kFailed };

// Tests whether another open file description holds the lock of `fd` exclusively.
HeldState ProbeHeld(int fd) {
  for (;;) {
    // Shared locks do not exclude each other, so two simultaneous tests never take one another for
    // an owner. The lock belongs to the open file description, so a process that probes its own
    // marker through a fresh open also finds it held.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
      ::flock(fd, LOCK_UN);
      return HeldState::kFree;
    }
    if (errno == EWOULDBLOCK) return HeldState::kHeld;
    if (errno != EINTR) return HeldState::kFailed;
  }
}

// Opens the marker file of `name` for reading; -1 with `error` set (not-held reported as such).
int OpenForProbe(std::string_view name, std::string* error) {
  std::string path;
  const FsStatus status = MarkerPath(name, &path);
  if (!status.ok()) {
    SetError(error, status.error());
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      SetError(error, "process marker \"" + std::string(name) + "\" is not held");
    } else {
      SetError(error, ErrnoStatus("cannot open the process marker", path, errno).error());
    }
  }
  return fd;
}

}  // namespace

ProcessMarker::~ProcessMarker() { Release(); }

// The source is left with -1, so its destructor does not clear and unlock the marker that has
// moved here.
ProcessMarker::ProcessMarker(ProcessMarker&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

ProcessMarker& ProcessMarker::operator=(ProcessMarker&& other) noexcept {
  // Without this test a self-move would release the very marker it should keep.
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

MarkerAcquire ProcessMarker::Acquire(std::string_view name, std::string* error) {
  // A marker held before is given up first, even when the new one then cannot be taken.
  Release();
  std::string path;
  const FsStatus status = MarkerPath(name, &path);
  if (!status.ok()) {
    SetError(error, status.error());
    return MarkerAcquire::kFailed;
  }
  // No O_TRUNC here: the file is opened before the lock is won, and truncating it would wipe the
  // text of a present owner.
  UniqueFd marker(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  const int fd = marker.get();
  if (fd < 0) {
    SetError(error, ErrnoStatus("cannot open the process marker", path, errno).error());
    return MarkerAcquire::kFailed;
  }
  for (int attempt = 1;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int lock_error = errno;
    if (lock_error == EINTR) continue;
    if (lock_error == EWOULDBLOCK && attempt < kLockAttempts) {
      std::this_thread::sleep_for(kLockRetryPause);
      continue;
    }
    if (lock_error == EWOULDBLOCK) {
      SetError(error, "process marker \"" + std::string(name) + "\" is held by another process");
      return MarkerAcquire::kHeldElsewhere;
    }
    SetError(error, ErrnoStatus("cannot lock the process marker", path, lock_error).error());
    return MarkerAcquire::kFailed;
  }
  // A former owner that ended without Release left its text behind.
  if (::ftruncate(fd, 0) != 0) {
    SetError(error, ErrnoStatus("cannot clear the process marker", path, errno).error());
    return MarkerAcquire::kFailed;
  }
  // Set only once the file is locked and cleared, so a failed Acquire leaves this object holding
  // nothing.
  fd_ = marker.Release();
  name_ = std::string(name);
  return MarkerAcquire::kAcquired;
}

bool ProcessMarker::SetText(std::string_view text, std::string* error) {
  if (!held()) {
    SetError(error, "process marker \"" + name_ + "\" is not held");
    return false;
  }
  // New text first, then the length: a reader never sees an empty marker in between.
  std::string_view rest = text;
  off_t offset = 0;
  while (!rest.empty()) {
    const ssize_t n = ::pwrite(fd_, rest.data(), rest.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, ErrnoStatus("cannot write the process marker", name_, errno).error());
      return false;
    }
    rest.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  // Cuts the tail of a longer former text: "up" written over "ready" leaves "upady" until this
  // call.
  if (::ftruncate(fd_, static_cast<off_t>(text.size())) != 0) {
    SetError(error, ErrnoStatus("cannot write the process marker", name_, errno).error());
    return false;
  }
  return true;
}

// An empty result can mean no marker, no text or a failed read.
std::string ProcessMarker::Text() const {
  std::string text;
  if (held() && !ReadAllAt(fd_, &text)) text.clear();
  return text;
}

void ProcessMarker::Release() {
  if (!held()) return;
  // The file stays: removing it could let two processes lock two different files of one name.
  (void)::ftruncate(fd_, 0);
  ::close(fd_);  // lets the lock go
  fd_ = -1;
  name_.clear();
}

// Escapes each byte outside the plain set, "%" included, so two different names never share a
// file. A "/" cannot lead into another folder and a leading "." cannot hide the file: ".a/b"
// becomes "%2Ea%2Fb.marker".
std::string ProcessMarkerFileName(std::string_view name) {
  if (name.empty()) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool safe = IsAsciiAlnum(c) || c == '-' || c == '_' || (c == '.' && i > 0);
    if (safe) {
      file.push_back(c);
    } else {
      const unsigned char byte = static_cast<unsigned char>(c);
      file.push_back('%');
      file.push_back(kHex[byte >> 4]);
      file.push_back(kHex[byte & 0x0F]);
    }
  }
  return file + ".marker";
}

// A marker that cannot be opened or tested counts as not held.
bool IsProcessMarkerHeld(std::string_view name) {
  const UniqueFd fd(OpenForProbe(name, nullptr));
  return fd.valid() && ProbeHeld(fd.get()) == HeldState::kHeld;
}

bool ReadProcessMarkerText(std::string_view name, std::string* text, std::string* error) {
  const UniqueFd fd(OpenForProbe(name, error));
  if (!fd.valid()) return false;
  bool ok = false;
  // The lock is tested before the text is read, so what a dead owner left behind is not returned;
  // on failure `text` keeps its former value.
  switch (ProbeHeld(fd.get())) {
    case HeldState::kHeld:
      ok = ReadAllAt(fd.get(), text);
      if (!ok) SetError(error, "cannot read the process marker \"" + std::string(name) + "\"");
      break;
    case HeldState::kFree:
      SetError(error, "process marker \"" + std::string(name) + "\" is not held");
      break;
    case HeldState::kFailed:
      SetError(error, "cannot test the process marker \"" + std::string(name) + "\"");
      break;
  }
  return ok;
}

}  // namespace platform
