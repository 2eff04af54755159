// The run's one way to its terminal: its own lines, the typed login's prompts and the copy of the
// manager's output, written in the order they came and never with a write that blocks. A terminal
// that takes nothing for a while (Ctrl-S, a slow reader of the run's output) must not stop the
// run's loop: it goes on reading the stop signals and the manager's output, so the manager never
// waits on a full pipe. What the terminal has not taken waits here, up to a bound for the copied
// lines: lines beyond it are dropped and counted, and the count is said where they were once the
// terminal takes output again. The run's own lines and prompts are few and always kept.
//
// Each standard stream is written through a file description of the run's own where it can be (a
// terminal or a pipe, reopened non-blocking), since the one the run inherited is the shell's too,
// which must never find its terminal non-blocking; a socket is written with MSG_DONTWAIT; a file
// does not block. Otherwise the inherited description is non-blocking only during each write.
// A stream that no longer takes output (the terminal went, the reader closed) drops what is for it.
//
// Threads: the program's one thread.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class TerminalOutput {
 public:
  static constexpr size_t kDefaultLimit = 256 << 10;

  // copied_from: whose lines Copy takes, as the count of dropped lines names it. limit: the bytes
  // that may wait before a copied line is dropped.
  explicit TerminalOutput(std::string copied_from, size_t limit = kDefaultLimit);
  ~TerminalOutput();
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // The run's own text (a line, a prompt) for the stream (a descriptor, STDOUT_FILENO or
  // STDERR_FILENO): kept however much waits. Written at once as far as the stream takes it.
  void Say(int fd, std::string_view text);
  // A copied line: dropped and counted when it would take what waits past the limit.
  void Copy(int fd, std::string_view line);

  // Drops what still waits for the stream (the rest of a text begun too): a prompt meant for a
  // terminal that is no longer the run's.
  void Withdraw(int fd);

  // Writes what the streams take now, in order, without waiting; whether any byte went.
  bool WriteSome();
  bool waiting() const { return !waiting_.empty(); }
  // The descriptor to poll for POLLOUT while text waits for it; -1 when none waits.
  int waiting_fd();
  // The copied lines dropped so far.
  size_t dropped() const { return dropped_; }

 private:
  class Stream;
  struct Piece {
    int fd;
    std::string text;
    size_t dropped_lines = 0;  // a count of dropped lines, said once the terminal gets to it
  };

  Stream& StreamFor(int fd);
  void Add(int fd, std::string_view text);
  std::string DroppedLinesText(size_t count) const;

  std::string copied_from_;
  size_t limit_;
  std::map<int, std::unique_ptr<Stream>> streams_;
  std::deque<Piece> waiting_;
  size_t front_written_ = 0;  // the bytes of the first piece already written
  size_t waiting_bytes_ = 0;
  size_t dropped_ = 0;
};
