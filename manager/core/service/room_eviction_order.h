// RoomEvictionOrder: which connection gives way when the waiting room is full. The connection
// whose loss costs least goes, weighed by what it has been doing lately, shared among the
// connections its address holds; the client's address text never decides.
//
// A connection is worth what its bytes have paid for (the arrival meter, arrival_meter.h): each
// byte pays for its share of the least rate (ServiceRequestMinRate) from when its client's turn
// began, never for a whole renewed wait, and what it pays for ahead of its last byte fades with
// silence at the same pace for all. Two connections that both say nothing therefore keep their
// order, and each is weighed by one moment: when its worth falls to the floor. The connection
// whose moment comes first gives way. That moment is:
// - for a connection whose turn it is to send (accepted, its answer sent, the server's part of
//   its TLS handshake sent, its handshake just ended): that turn plus kUnreadGrace, so that its
//   client's bytes, which may be on their way, have their second;
// - for one whose bytes came: at least what they paid for plus kUnreadGrace. What is on its way
//   is paid from its client's turn (or a kSlack before its first byte, when later), so its first
//   byte buys its share of the rate and no renewed second: a request's head, or a flight, that
//   came in its client's turn stands with the connections accepted as that turn began, a little
//   above by what it paid; bytes that keep the least rate keep it paid up to about now (an
//   upload stands with newcomers or above them, by kDecay * ln(score / kFloorScore) when faster);
//   bytes that come slower, a drip of single bytes whatever its period, fall kSlack behind their
//   last byte, which puts the connection no higher than a client whose turn began as that byte
//   came. A burst then silence falls below the connections accepted less than half a second after
//   it, however much it sent (what a connection holds is bounded by the gathering budget, and
//   counts by its log). A handshake's bytes pay for nothing past their last byte (a 15 KB partial
//   hello buys no more than 1 byte);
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
// A service that lags behind its connections may not have read what one sent: bytes that wait
// unread in its socket change nothing in its place (they would earn it at most what the room
// weighed when it came to wait, the earliest they can have come), so that a lagging service does
// not turn the order over: a connection whose bytes wait never passes one whose request waits
// too. The one that gives way with bytes waiting is not refused for them: one whose client's bytes
// all wait unread is read (its request served if whole), one with a request on its way answered
// that it had no room (connection_dispatch.h).
//
// Cost: Add, Remove and Next take logarithmic time in the connections waiting; no call scans
// them, and nothing changes in the order while connections wait.
//
// Threads: none of its own; the room calls it under its lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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

  struct Guest {
    bool allowed = true;  // by the address check
    std::string address;
    ServiceConnection::Progress progress;
  };

  // The connection on `socket` waits (a socket waits at most once).
  void Add(int socket, const Guest& guest);
  // It no longer waits; nothing when it did not.
  void Remove(int socket);
  // The socket of the connection to give way first; -1 when none waits.
  int Next() const;
  // Whether that connection makes way for a newcomer at `now` without its client losing a
  // request on its way: its address the check refuses, its moment (shared among its address's
  // connections) has come, or it holds part of a request (answered that it had no room). One in
  // its client's turn with nothing come, or in its TLS handshake, is not made to give way for a
  // newcomer before its moment: a newcomer is worth no more, and it would be closed with nothing.
  bool NextMakesWay(Clock::time_point now) const;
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
  };

  // The connection comes to stand at `place` among its address's (or leaves it, with null).
  void Replace(const std::string& address, const Place* before, const Place* after);

  std::unordered_map<int, Waiting> guests_;
  std::unordered_map<std::string, Holding> addresses_;
  std::set<Standing> standings_;
  uint64_t arrivals_ = 0;
};
