// SocketConnection: an accepted connection of the socket service while its request arrives. Its
// bytes are gathered into the request's frame as they come, without waiting (Gather), so that
// the connection holds a worker only for a moment each time bytes come and waits in the waiting
// room in between; the exchange is served once the request is whole, refused by its header, or
// ended. Its bytes are counted in its share of the gathering budget as they are read (only those
// that have come, by the capacity that holds them); a request the budget has no room for (or whose
// share is evicted to make room for another address's) is refused unread, unless the budget
// serves it at once (its rule 6, GatheringBudget::Share::ServesAtOnce) and the frame is whole in
// what was read.
//
// Waits: the first byte is awaited for the data wait (or the request time-out, when shorter);
// then each further byte for the data wait, and the whole request for the request time-out from
// its first byte. A connection whose wait passes is served, to be answered with SDKM009.
// A connection answered before its request was all read (refused, timed out, its header faulty)
// lingers after its answer (lingering_rest.h): what its client still sends is dropped for a short
// while, so that no reset cuts the answer off.
//
// Threads: one worker at a time holds the connection.
#pragma once

#include <chrono>

#include "manager/core/service/gathering_budget.h"
#include "manager/core/service/request_read_time.h"
#include "manager/core/service/service_connection.h"
#include "manager/core/service/socket_exchange.h"

class SocketConnection final : public ServiceConnection {
 public:
  SocketConnection(int socket, const SocketExchangeLimits& limits, GatheringBudget& budget);
  ~SocketConnection() override;
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  int Socket() const override { return socket_; }
  bool ServedWhenTimedOut() const override { return !lingering_; }
  void DropGathered() override;
  Sent SentSoFar() const override {
    if (lingering_) return Sent::kNoRequest;
    return frame_.Size() > 0 ? Sent::kRequest : Sent::kNothing;
  }
  bool Lingering() const override { return lingering_; }

  // Takes the bytes that came, up to the end of the request.
  SocketGathering Gather();
  // What is left of the present wait.
  std::chrono::milliseconds TimeLeft() const;
  // After its answer: whether the request was not all read, so that the connection lingers.
  static bool RestUnread(SocketGathering gathering, const SocketRequestFrame& frame);
  // Closes the sending side and drops what the client still sends, for kLingerTime at most; the
  // frame's bytes are freed.
  void StartLingering();
  // Drops what came; false once the client has ended, true while it may send more.
  bool Linger();
  SocketRequestFrame& Frame() { return frame_; }

 private:
  using Clock = std::chrono::steady_clock;

  // How a request the budget has no room for is answered.
  SocketGathering Refused();
  // The bytes read that the budget had no room for (`count` of them at the start of `batch`, a
  // gathering batch), in a gathering that began with `held_before` bytes of the frame held: taken,
  // uncounted, with the rest of the frame that has come, when the budget serves the request at
  // once (GatheringBudget::Share::ServesAtOnce) and the frame is whole with them. False, keeping
  // nothing of the frame, otherwise.
  bool TakeWholeAtOnce(char* batch, size_t count, size_t held_before);

  const int socket_;
  const SocketExchangeLimits limits_;
  SocketRequestFrame frame_;
  RequestReadTime read_time_;
  Clock::time_point until_;
  bool started_ = false;
  bool lingering_ = false;
  size_t dropped_ = 0;
};
