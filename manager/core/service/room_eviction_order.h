// RoomEvictionOrder: which connection gives way when the waiting room is full. The connection
// whose loss costs least goes, weighed by what it sent and how fast, shared among the connections
// its address holds; the client's address text never decides.
//
// What a connection is worth, in bytes a second:
// - one that sent nothing and has waited kUnreadGrace or longer for its request: 0; its client
//   has had time to send and has not;
// - one that has not been read yet (it began to wait less than kUnreadGrace ago, its bytes may
//   be on their way, or its bytes wait in its socket): kUnreadWorth, so that it keeps its place
//   against a slow request;
// - one with bytes on their way (a request, or a TLS handshake): those bytes over the time since
//   the first of them came, as the connection comes to wait (at least kRateWindow): a request
//   sent at once or an upload is worth much, a request sent a byte a second little. One that
//   then stops keeps that rate until it sends again or its wait passes, which keeps the order
//   fixed while connections wait; what a burst buys so is bounded (kUnreadWorth);
// - one whose refused request's rest is being dropped: 0 (its answer went out already).
// The order, cheapest first:
// 1. the clients that the address check refuses, whatever they sent: their requests are answered
//    SDKM035 unread anyway, which is what one that gives way is told;
// 2. of each address, only its cheapest connection stands, with its worth shared by the
//    connections the address holds (an IPv6 client counted by its /64): an address holding many
//    stands lower, so that one address's connections, however fast, cannot keep others out;
// 3. the lowest standing gives way; of equal ones, the address holding more, then one that sent
//    nothing before one with bytes, then the one that has waited (or sent) longest.
// So connections that sent nothing give way first once they have had their time, and a request
// gives way to a new client only when it comes slower than kUnreadWorth shared out. A client that
// opens a new connection each time one of its own gives way cannot walk through the room to a
// good request: its new connections, once they send slowly, stand below every faster one.
//
// A new connection's worth falls to 0 when its grace passes: Add and Next take the time, and Next
// first lowers the connections whose grace has passed by then. A service that lags behind its
// connections may not read one within its grace: before one that sent nothing gives way as worth
// nothing, Next asks whether bytes wait in its socket, and if they do, it is taken as not read yet
// and the next cheapest is weighed.
//
// Cost: Add, Remove and Next take logarithmic time in the connections waiting, amortised: each
// connection's grace passes once, and it is found with bytes waiting at most once a wait; no
// call scans them.
//
// Threads: none of its own; the room calls it under its lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "manager/core/service/service_connection.h"

class RoomEvictionOrder {
 public:
  using Clock = std::chrono::steady_clock;
  using Sent = ServiceConnection::Sent;

  // How long a connection that sent nothing is taken as not read yet: its client's bytes may be
  // on their way (sent right after the connect, or the next request on a kept-alive connection).
  static constexpr std::chrono::milliseconds kUnreadGrace{1'000};
  // What such a connection is worth, in bytes a second: well above a slow request, below an
  // upload. Connections that would keep it out must each have sent kUnreadWorth * kRateWindow
  // (32 KB) or more since their first byte, which the gathering budget (256 MB by default) does
  // not hold for a full room (10,000 by default): the connections that hold the room are slower.
  static constexpr double kUnreadWorth = 64.0 * 1024;
  // The shortest time a rate is taken over: a request's first bytes, however fast they came,
  // count as over half a second.
  static constexpr std::chrono::milliseconds kRateWindow{500};

  // Whether bytes wait in the socket's receive queue.
  using BytesWaiting = std::function<bool(int socket)>;

  // Without `bytes_waiting`, a connection past its grace is taken as having sent nothing.
  explicit RoomEvictionOrder(BytesWaiting bytes_waiting = nullptr)
      : bytes_waiting_(std::move(bytes_waiting)) {}

  struct Guest {
    bool allowed = true;  // by the address check
    std::string address;
    ServiceConnection::Progress progress;
  };

  // The connection on `socket` waits from `now` (a socket waits at most once).
  void Add(int socket, const Guest& guest, Clock::time_point now);
  // It no longer waits; nothing when it did not.
  void Remove(int socket);
  // The socket of the connection to give way first at `now`; -1 when none waits.
  int Next(Clock::time_point now);
  size_t Count() const { return guests_.size(); }
  void Clear();

  // What a connection is worth at `now`, in bytes a second (above).
  static double Worth(const ServiceConnection::Progress& progress, Clock::time_point now);

 private:
  // A connection's place among its address's, the cheapest first.
  struct Place {
    bool allowed;
    double worth;
    Sent sent;
    Clock::time_point since;  // its first byte, else the start of its wait
    int socket;
    auto Key() const { return std::tie(allowed, worth, sent, since, socket); }
    bool operator<(const Place& other) const { return Key() < other.Key(); }
  };
  // An address's standing: its cheapest place, its worth shared by the address's connections.
  struct Standing {
    Place cheapest;
    double shared;
    size_t held;
    auto Key() const {
      // The address holding more first among equal shares.
      return std::make_tuple(cheapest.allowed, shared, ~held, cheapest.sent, cheapest.since,
                             cheapest.socket);
    }
    bool operator<(const Standing& other) const { return Key() < other.Key(); }
  };
  struct Holding {
    std::set<Place> places;
    Standing standing{};
  };
  struct Waiting {
    std::string address;
    Place place;
  };

  // The connection comes to stand at `place` among its address's (or leaves it, with null).
  void Replace(const std::string& address, const Place* before, const Place* after);
  // The connections whose grace has passed by `now` come to be worth nothing.
  void LowerUnread(Clock::time_point now);
  // The connection on `socket` is worth `worth` from now on.
  void Reweigh(int socket, double worth);

  const BytesWaiting bytes_waiting_;
  std::unordered_map<int, Waiting> guests_;
  std::unordered_map<std::string, Holding> addresses_;
  std::set<Standing> standings_;
  // The connections not read yet, by the end of their grace.
  std::set<std::pair<Clock::time_point, int>> unread_;
};
