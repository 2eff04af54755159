// RoomEvictionOrder: which connection gives way when the waiting room is full. The connection
// whose loss costs least goes, weighed by what it has been doing lately, shared among the
// connections its address holds; the client's address text never decides.
//
// A connection is worth what it has been sending lately, and that worth fades with silence at
// the same pace for all (the arrival meter's score, arrival_meter.h). Two connections that both
// say nothing therefore keep their order, and each is weighed by one moment: when its worth falls
// to the floor. The connection whose moment comes first gives way. That moment is:
// - for a connection whose turn it is to send (accepted, its answer sent, the server's part of
//   its TLS handshake sent, its handshake just ended): that turn plus kUnreadGrace, so that its
//   client's bytes, which may be on their way, have their second;
// - for one whose bytes came: at least its last byte plus kUnreadGrace (a request's first moments
//   or the gap between its head and its body never put it below a connection that sent nothing),
//   and a request earns more on top by how much it has been sending: kDecay * ln(score /
//   kFloorScore), the time its score takes to fade to the floor. An upload, a steady stream,
//   stays above newcomers however fast they come; a burst then silence falls below the
//   connections accepted less than half a second after it, however much it sent (what a
//   connection holds is bounded by the gathering budget, and counts by its log);
// - for one whose refused request's rest is being dropped (its answer went out): already past.
// The order, cheapest first:
// 1. the clients that the address check refuses, whatever they sent: their requests are answered
//    SDKM035 unread anyway, which is what one that gives way is told;
// 2. of each address, only its cheapest connection stands, its moment moved earlier by kDecay *
//    ln(held), as if its score were shared by the connections the address holds (an IPv6 client
//    counted by its /64): an address holding many stands lower, so that one address's
//    connections must each send that much more to keep others out;
// 3. the earliest standing gives way; of equal ones, the address holding more, then one that sent
//    nothing before one with bytes, then the one that came to wait first.
// So a client that opens a new connection each time one of its own gives way cannot walk through
// the room to a good client: its new connections stand with every other newcomer, and a good
// client stands above every connection that has been silent longer than it has. What a client
// that sends whole requests as fast as good clients do cannot be told from them; the address
// check is what keeps allowed clients in then.
//
// A service that lags behind its connections may not have read what one sent: before one gives
// way, Next asks whether bytes wait in its socket, and if they do, it is taken as having sent just
// now and the next cheapest is weighed.
//
// Cost: Add, Remove and Next take logarithmic time in the connections waiting, amortised: each
// connection is found with bytes waiting at most once a wait; no call scans them, and nothing
// changes in the order while connections wait.
//
// Threads: none of its own; the room calls it under its lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "manager/core/service/arrival_meter.h"
#include "manager/core/service/service_connection.h"

class RoomEvictionOrder {
 public:
  using Clock = std::chrono::steady_clock;
  using Sent = ServiceConnection::Sent;

  // How long a connection whose turn it is to send is waited for before it is worth less than a
  // newcomer: its client's bytes may be on their way (sent right after the connect or the
  // handshake, or the next request on a kept-alive connection).
  static constexpr std::chrono::milliseconds kUnreadGrace{1'000};
  // How fast worth fades with silence (the arrival meter's).
  static constexpr std::chrono::milliseconds kDecay = ArrivalMeter::kDecay;
  // The score below which a request earns nothing beyond its grace: a request's head. A burst of
  // 24 KB then stands above the newcomers accepted as it came for kDecay * ln(23), 0.31 s; an
  // upload at 200 KB/s (a score of about 20 KB) 0.30 s past its last byte, at 1 MB/s 0.46 s. Small
  // beside the grace, so that a room must turn over in less than the grace and that for a burst
  // to keep a new client out.
  static constexpr double kFloorScore = 1024;

  // Whether bytes wait in the socket's receive queue.
  using BytesWaiting = std::function<bool(int socket)>;

  // Without `bytes_waiting`, a connection is taken as having sent nothing since it came to wait.
  explicit RoomEvictionOrder(BytesWaiting bytes_waiting = nullptr)
      : bytes_waiting_(std::move(bytes_waiting)) {}

  struct Guest {
    bool allowed = true;  // by the address check
    std::string address;
    ServiceConnection::Progress progress;
  };

  // The connection on `socket` waits (a socket waits at most once).
  void Add(int socket, const Guest& guest);
  // It no longer waits; nothing when it did not.
  void Remove(int socket);
  // The socket of the connection to give way first at `now`; -1 when none waits.
  int Next(Clock::time_point now);
  size_t Count() const { return guests_.size(); }
  void Clear();

  // When a connection's worth falls to the floor (above), in seconds of Clock.
  static double FadesAt(const ServiceConnection::Progress& progress);

 private:
  // A connection's place among its address's, the cheapest first.
  struct Place {
    bool allowed;
    double fades_at;
    Sent sent;
    uint64_t arrival;  // the order in which connections came to wait
    int socket;
    auto Key() const { return std::tie(allowed, fades_at, sent, arrival); }
    bool operator<(const Place& other) const { return Key() < other.Key(); }
  };
  // An address's standing: its cheapest place, moved earlier by what the address holds.
  struct Standing {
    Place cheapest;
    double shared;
    size_t held;
    auto Key() const {
      // The address holding more first among equal standings.
      return std::make_tuple(cheapest.allowed, shared, ~held, cheapest.sent, cheapest.arrival);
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
    bool asked = false;  // whether bytes wait in its socket, once it would give way
  };

  // The connection comes to stand at `place` among its address's (or leaves it, with null).
  void Replace(const std::string& address, const Place* before, const Place* after);

  const BytesWaiting bytes_waiting_;
  std::unordered_map<int, Waiting> guests_;
  std::unordered_map<std::string, Holding> addresses_;
  std::set<Standing> standings_;
  uint64_t arrivals_ = 0;
};
