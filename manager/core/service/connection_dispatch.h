// ConnectionDispatch: who serves the accepted connections of a request service, and where they
// wait meanwhile. A connection holds a worker only for a moment while its request arrives (to
// take the bytes that came, without waiting for more) and then once its whole request is there:
//
//   accepted / between requests / request not whole yet --Park--> waiting room
//       --bytes come--> its address's line --a worker and a place of the address free-->
//       Serve (on a worker: gathers what came; serves a whole request) --Park again or close
//
// - The waiting room holds connections that wait for bytes (idle ones, new or kept alive, and
//   those whose request is partly there) on one thread: they cost a descriptor and the bytes
//   they sent, not a worker. A connection's wait is given with it; when it passes, the
//   connection is closed (or served, marked timed out, when it is to be answered). At most
//   idle_connection_limit connections wait in the room and the lines together (never more than
//   the process's descriptors allow): past it, one in the room gives way (room_eviction_order.h),
//   the one whose loss costs least by what it has been sending lately, shared among its
//   address's connections; a request that gives way is answered that it had no room, as the
//   gathering budget's evictions are. One that gives way before the service read any of the bytes
//   its client sent in its turn (a request sent right after the connect, a TLS client's flight,
//   while the service lags) is read rather than refused or closed: it leaves the room as a ready
//   one does, and, once read, a request that came whole is served, a handshake goes on, and a
//   partial request comes back to wait, weighed by what it sent. So is a partial request whose
//   bytes waiting unread kept the least rate since the service last read it (an upload that a
//   lagging service reads in gulps seconds apart, which the room weighs by its last gulp): it
//   gave way for the lag, not for what its client did. New connections wait accepted in the
//   acceptor's holding area until there is a place for them (HasPlace, connection_acceptor.h),
//   so that a connection gives way to a newcomer only when it can without its client losing a
//   request on its way.
// - At most connections_per_address connections of one client address are served at once; more
//   that are ready wait in their address's line, holding no worker, so that one address's slow
//   senders leave the workers to the others. When the lines hold as many as may wait, a ready
//   connection whose request's bytes came is refused unread (answered that there was no room,
//   on a worker but outside its address's places: the answer is sent without waiting) and any
//   other closes.
// - The connections share the gathering budget (gathering_budget.h) by their addresses; one that
//   waits in the room when its share is evicted is handed over at once, to be answered.
// - connection_workers threads serve. A ready connection goes to the worker that became idle
//   last: a worker that has served before has its stack, its heap arena and its thread's caches
//   at hand, and one that has slept since the service started pays for all of them on its first
//   connection (a client that reconnected after a long kept-alive connection waited milliseconds).
//
// Threads: Park from any thread (the acceptor, or a worker handing a connection back); Serve runs
// on the workers. Stop closes every waiting connection and joins the workers after they end what
// they serve (a worker's own deadlines bound that). BeginStop does the same without waiting:
// Serving tells when the workers have ended (the program's end waits for them within its bound
// and lets go of the dispatch, never destroyed, when they have not).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "manager/core/service/gathering_budget.h"
#include "manager/core/service/service_connection.h"
#include "manager/core/service/service_limits.h"
#include "manager/core/service/waiting_room.h"

class ConnectionDispatch {
 public:
  // Serves a connection whose bytes have come; it may hand the connection back with Park.
  using Serve = std::function<void(std::unique_ptr<ServiceConnection>)>;

  ConnectionDispatch(const ServiceLimits& limits, Serve serve);
  ~ConnectionDispatch();
  ConnectionDispatch(const ConnectionDispatch&) = delete;
  ConnectionDispatch& operator=(const ConnectionDispatch&) = delete;

  // Starts the room and the workers; false with the reason when the room cannot wait.
  bool Start(std::string& error);
  void Stop();
  // Takes no further connection and closes the waiting ones; the workers end once they have
  // served what they hold. Stop then joins them.
  void BeginStop();
  // Whether a worker still runs (after BeginStop: still serves a connection).
  bool Serving() const;
  // Whether a worker serves a connection now, or one is ready for a worker: bytes came on it (the
  // program's end waits for the answers).
  bool Busy() const;
  // After BeginStop: the workers still serving are let go of (never joined); the dispatch must
  // then live until they end (abandoned_work.h).
  void LetGo();

  // A connection that waits for bytes of its request, at most `wait`.
  void Park(std::unique_ptr<ServiceConnection> connection, std::chrono::milliseconds wait);
  // Whether a new connection has a place: the service holds fewer connections than the room's
  // limit (waiting, in the lines, waiting for a worker or served: each comes back to wait), or
  // the room is full and the one in it that would give way makes way for it
  // (RoomEvictionOrder::NextMakesWay), so that it gives way as the newcomer is parked. So a client
  // in its turn with nothing come yet (its request may be on its way) is not closed for a
  // newcomer that the acceptor can hold (connection_acceptor.h), nor later for one taken
  // while connections were out on the workers.
  bool HasPlace() const;
  // The connections that may wait accepted for a place: the descriptors left beside the room's
  // and the service's own, at most two listen queues' worth.
  size_t Holding() const { return holding_limit_; }
  // Set once, before any connection comes: the allow-list's check of a client address, for the
  // gathering budget and for AllowsClientOf.
  void SetAddressCheck(GatheringBudget::AddressCheck check);
  // Whether the allow-list lets the client of a connected socket in.
  bool AllowsClientOf(int socket) const;

  // The bytes that the service's connections may hold of requests that are arriving.
  GatheringBudget& Budget() { return budget_; }
  const GatheringBudget& Budget() const { return budget_; }

  // Connections that wait in the room and in the lines (for tests and monitoring).
  size_t WaitingCount() const;
  // Of those, the ones in the lines: ready, waiting for a place of their address.
  size_t LinedCount() const;

 private:
  struct Ready {
    std::unique_ptr<ServiceConnection> connection;
    std::string address;
    // Whether it takes one of its address's places (a refusal answered past a full line does
    // not).
    bool counted = true;
  };
  // The connections of one client address: how many are served, and the ready ones that wait
  // for one of them to end.
  struct Line {
    size_t serving = 0;
    std::deque<Ready> waiting;
  };

  // A worker waiting for a connection, on its own stack; a connection handed to it is set here.
  struct IdleWorker {
    std::condition_variable wake;
    std::optional<Ready> handed;
  };

  // Whether a connection that gave way in the full room is a request, to be answered that it had
  // no room, rather than closed.
  static bool HasRequestToRefuse(const ServiceConnection& connection);
  // The same, given the bytes waiting in its socket.
  static bool HasRequestToRefuse(const ServiceConnection& connection, size_t pending);
  // Whether a connection that gave way in the full room is an allowed client's whose bytes of
  // its present turn all wait unread (a request sent right after its connect, the next request on
  // a kept-alive connection, a TLS client's flight after the server's): it is handed on to be
  // read, as the room would have at its next look.
  static bool WaitsUnread(const ServiceConnection& connection, size_t pending);
  // Whether a connection that gave way in the full room is an allowed client's partial request
  // whose bytes waiting unread, `pending`, are at least what the least rate brings from its last
  // byte read to `now`: an upload the service read late, handed on to be read.
  bool KeptTheRateUnread(const ServiceConnection& connection, size_t pending,
                         ArrivalMeter::Clock::time_point now) const;
  void Admit(std::unique_ptr<ServiceConnection> connection);
  // The connection, evicted from the budget, lets go of what it gathered if it waits in the
  // queue or a line (nothing when it does not: a worker holds it, or it is gone).
  void DropIfQueued(const ServiceConnection* connection);
  // Under lock_: to the worker that became idle last, else to the queue that workers take from
  // as they finish.
  void HandLocked(Ready ready);
  void Work();

  const size_t workers_;
  const size_t per_address_;
  const size_t waiting_limit_;
  const size_t least_rate_;  // ServiceRequestMinRate
  const size_t holding_limit_;
  const Serve serve_;
  GatheringBudget::AddressCheck address_check_;
  GatheringBudget budget_;
  WaitingRoom room_;
  mutable std::mutex lock_;
  bool stopping_ = true;           // until Start
  std::deque<Ready> ready_;        // only while no worker is idle
  std::vector<IdleWorker*> idle_;  // the worker idle longest first
  std::unordered_map<std::string, Line> lines_;
  size_t lined_ = 0;  // connections waiting in the lines
  // The connections in ready_ and in the lines, which no worker holds.
  std::unordered_set<ServiceConnection*> queued_;
  std::vector<std::thread> threads_;
  size_t running_ = 0;  // workers that have not returned yet
  size_t busy_ = 0;     // workers serving a connection
  size_t handed_ = 0;   // connections handed to idle workers that have not woken yet
};
