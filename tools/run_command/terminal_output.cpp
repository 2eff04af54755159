/*
 * Queues text for the standard streams and writes it without ever waiting for a slow reader. Texts
 * of all streams share one queue, so they come out in the order they were added, and a stream that
 * takes nothing holds back those behind it. Adding tries to write at once; what remains goes out
 * when the caller finds waiting_fd() writable and calls WriteSome again. Copied lines are bounded
 * by a byte limit, beyond which they are counted, and the count is written in their place.
 */
#include "tools/run_command/terminal_output.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qvplatform/unique_fd.h"

namespace {

// Whether the descriptor is a pseudo-terminal's master, which a reopen would not reach: opening
// its path makes a new terminal.
bool IsTerminalMaster(int fd) {
  char target[64] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  const std::string_view path(target, length > 0 ? static_cast<size_t>(length) : 0);
  return path.size() >= 5 && path.substr(path.size() - 5) == "/ptmx";
}

}  // namespace

// One standard stream, written without blocking.
class TerminalOutput::Stream {
 public:
  explicit Stream(int fd) : fd_(fd) {
    struct stat about {};
    if (fstat(fd, &about) != 0) {
      // A descriptor that is not open counts as gone from the start, so nothing is queued for it.
      gone_ = true;
    } else if (S_ISREG(about.st_mode) || S_ISBLK(about.st_mode)) {
      way_ = Way::kPlain;
    } else if (S_ISSOCK(about.st_mode)) {
      way_ = Way::kSend;
    } else if ((isatty(fd) && !IsTerminalMaster(fd)) || S_ISFIFO(about.st_mode)) {
      // O_NOCTTY: a run without a controlling terminal must not take this one as its own.
      own_.Reset(open(("/proc/self/fd/" + std::to_string(fd)).c_str(),
                      O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      // When the reopen fails, way_ keeps its default, kNonBlockingEach.
      if (own_.valid()) way_ = Way::kOwnDescription;
    }
  }

  int fd() const { return own_.valid() ? own_.get() : fd_; }
  bool gone() const { return gone_; }

  // The bytes the stream took now: 0 when it takes none at the moment; -1 once it is gone.
  ssize_t Write(const char* bytes, size_t count) {
    if (gone_) return -1;
    for (;;) {
      const ssize_t written = WriteOnce(bytes, count);
      if (written >= 0) return written;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
      gone_ = true;
      return -1;
    }
  }

 private:
  enum class Way {
    kOwnDescription,  // a reopened description, non-blocking
    kSend,            // a socket: MSG_DONTWAIT
    kPlain,           // a file: never blocks
    kNonBlockingEach  // the inherited description, non-blocking during each write
  };

  ssize_t WriteOnce(const char* bytes, size_t count) {
    switch (way_) {
      case Way::kOwnDescription:
        return write(own_.get(), bytes, count);
      case Way::kSend:
        // MSG_NOSIGNAL: a peer that closed gives EPIPE here, which marks the stream gone, rather
        // than a SIGPIPE.
        return send(fd_, bytes, count, MSG_DONTWAIT | MSG_NOSIGNAL);
      case Way::kPlain:
        return write(fd_, bytes, count);
      case Way::kNonBlockingEach:
        break;
    }
    // O_NONBLOCK belongs to the open file description, which other processes may share, so it is
    // set only around the write and only if it was clear before.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0) return -1;
    if ((flags & O_NONBLOCK) == 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    const ssize_t written = write(fd_, bytes, count);
    // Kept because the fcntl that restores the flags may change errno, from which Write tells a
    // full stream from a lost one.
    const int error = errno;
    if ((flags & O_NONBLOCK) == 0) fcntl(fd_, F_SETFL, flags);
    errno = error;
    return written;
  }

  int fd_;
  platform::UniqueFd own_;
  Way way_ = Way::kNonBlockingEach;
  bool gone_ = false;
};

TerminalOutput::TerminalOutput(std::string copied_from, size_t limit)
    : copied_from_(std::move(copied_from)), limit_(limit) {}

TerminalOutput::~TerminalOutput() = default;

TerminalOutput::Stream& TerminalOutput::StreamFor(int fd) {
  std::unique_ptr<Stream>& stream = streams_[fd];
  // Made at first use and kept, so a descriptor is examined once and its being gone is remembered.
  if (!stream) stream = std::make_unique<Stream>(fd);
  return *stream;
}

void TerminalOutput::Say(int fd, std::string_view text) {
  Add(fd, text);
  WriteSome();
}

void TerminalOutput::Copy(int fd, std::string_view line) {
  // Text from Say counts towards the limit but is never refused by it. With a limit of 100 and 90
  // bytes waiting, a line of 10 is queued and one of 11 is dropped.
  if (waiting_bytes_ + line.size() <= limit_) {
    Say(fd, line);
    return;
  }
  if (StreamFor(fd).gone()) return;
  ++dropped_;
  // Lines dropped one after another are said together, by one count not begun yet.
  const bool count_open = !waiting_.empty() && waiting_.back().dropped_lines > 0 &&
                          waiting_.back().text.empty() && waiting_.back().fd == fd;
  if (count_open) {
    // Still free to grow: its text is made only when it reaches the front of the queue. After that
    // a further drop starts a new count.
    ++waiting_.back().dropped_lines;
  } else {
    waiting_.push_back({fd, {}, 1});
  }
}

void TerminalOutput::Add(int fd, std::string_view text) {
  // An empty piece must not be queued: its write would return 0, which WriteSome takes for a full
  // stream, and the queue would never move on.
  if (text.empty() || StreamFor(fd).gone()) return;
  waiting_.push_back({fd, std::string(text), 0});
  waiting_bytes_ += text.size();
}

void TerminalOutput::Withdraw(int fd) {
  for (auto piece = waiting_.begin(); piece != waiting_.end();) {
    if (piece->fd != fd) {
      ++piece;
      continue;
    }
    // front_written_ belongs to the front piece alone; left as it was, the next piece would lose
    // its first bytes.
    if (piece == waiting_.begin()) front_written_ = 0;
    // Counts of dropped lines were never added to waiting_bytes_, so they are not taken off
    // either.
    if (piece->dropped_lines == 0) waiting_bytes_ -= piece->text.size();
    piece = waiting_.erase(piece);
  }
}

bool TerminalOutput::WriteSome() {
  bool wrote = false;
  while (!waiting_.empty()) {
    Piece& front = waiting_.front();
    if (front.dropped_lines > 0 && front.text.empty()) {
      front.text = DroppedLinesText(front.dropped_lines);
    }
    Stream& stream = StreamFor(front.fd);
    const ssize_t written =
        stream.Write(front.text.data() + front_written_, front.text.size() - front_written_);
    if (written == 0) return wrote;
    if (written > 0) {
      wrote = true;
      front_written_ += static_cast<size_t>(written);
      // Taken in part: of 10 bytes with 4 written, the next turn offers the remaining 6. The piece
      // counts whole in waiting_bytes_ until it is finished.
      if (front_written_ < front.text.size()) continue;
    }
    // Written out, or for a stream that went.
    if (front.dropped_lines == 0) waiting_bytes_ -= front.text.size();
    waiting_.pop_front();
    front_written_ = 0;
  }
  return wrote;
}

int TerminalOutput::waiting_fd() {
  // The descriptor to poll is the reopened one where there is one, so it may differ from the
  // number the text was queued under.
  return waiting_.empty() ? -1 : StreamFor(waiting_.front().fd).fd();
}

std::string TerminalOutput::DroppedLinesText(size_t count) const {
  return count == 1 ? "1 line of " + copied_from_ +
                          "'s output was dropped: the terminal took none meanwhile.\n"
                    : std::to_string(count) + " lines of " + copied_from_ +
                          "'s output were dropped: the terminal took none meanwhile.\n";
}
