// The messages of the system check thread to the window that asked for a manual run, and the
// narrow interface through which the thread posts them.
//
//   1525  a manual run starts            (no text)
//   1526  one result text                (the text; highlight: show it in red)
//   1527  the manual run has ended       (no text)
//
// A result text may hold several lines; it is one message all the same. Messages are posted,
// never sent: the thread never waits for the window.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

inline constexpr uint32_t kCheckRunStarted = 1525;
inline constexpr uint32_t kCheckResultText = 1526;
inline constexpr uint32_t kCheckRunEnded = 1527;

struct CheckMessage {
  uint32_t number = 0;
  std::string text{};  // 1526 only; the receiver owns it
  bool highlight = false;

  bool operator==(const CheckMessage&) const = default;
};

// A window that takes the thread's messages. PostCheckMessage is called on the check thread and
// must return at once (queue the message for the window's own thread) and never throw.
class SystemCheckWindow {
 public:
  virtual ~SystemCheckWindow() = default;
  virtual void PostCheckMessage(CheckMessage message) = 0;
};

// A window's message queue: the check thread posts, the window's thread takes the messages in
// the order they were posted. An optional notifier runs after each post (on the posting thread,
// without the queue's lock) so that a widget layer can wake its own thread to take them.
//
// Threads: any thread may post; Take runs on the window's thread.
class CheckMessageQueue final : public SystemCheckWindow {
 public:
  using Notifier = std::function<void()>;

  void SetNotifier(Notifier notifier);
  void PostCheckMessage(CheckMessage message) override;
  // Every message posted so far and not yet taken, oldest first.
  std::vector<CheckMessage> Take();
  // Waits up to timeoutMs for a message to take; false on time-out.
  bool WaitForMessage(uint32_t timeoutMs);

 private:
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<CheckMessage> messages_;
  Notifier notifier_;
};
