// How the thread that submitted a request to a user's session waits for the answer when it may
// not simply block: the window's thread serves its events meanwhile, and gives up after a bound
// (a session whose turn is held by another user's login dialog, or a bank that does not answer,
// must not keep the window waiting for good).
//
// The bound comes from the channel's time-out for one exchange with the bank (the setting
// ChannelPostTimeoutMs): a turn behind the request being served, the keep-alive before the
// request and the request's own exchange each get that time.
//
// Threads: a RequestWait runs on the submitting thread; ChannelTimeout on any thread.
#pragma once

#include <chrono>
#include <functional>

class RequestWait {
 public:
  virtual ~RequestWait() = default;
  // Waits until answered() holds (it is cheap and may be asked often) or bound has passed; true
  // when answered() held.
  virtual bool Wait(const std::function<bool()>& answered, std::chrono::milliseconds bound) = 0;
};

// The channel's time-out for one exchange with the bank (ChannelPostTimeoutMs; 60 s when unset).
std::chrono::milliseconds ChannelTimeout();

// The bound of a bounded wait for a session request.
std::chrono::milliseconds SessionRequestBound();
