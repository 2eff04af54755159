// RoomEvictionOrder: which connection gives way when the waiting room is full. As in the
// gathering budget, the connections whose loss costs least go first, so that connections that
// send nothing, however many, cannot close a request on its way:
// 1. the clients that the address check refuses, whatever they sent: their requests are answered
//    SDKM035 unread anyway, which is what one that gives way is told;
// 2. then those that have sent nothing, then those whose bytes are no request to answer (a TLS
//    handshake, a refused request's rest being dropped), and a request on its way only when no
//    other connection waits;
// 3. of those, the address holding the most of them (an IPv6 client counted by its /64);
// 4. of that address, the connection nearest its time-out.
// But an allowed connection without a request on its way keeps its place against an address
// that holds more connections than the connection's address: that address's connection that would
// go first of its own gives way instead (its request nearest its time-out when it holds only
// requests). One address's slow requests cannot keep every other client out; a connection without
// a request closes a request only of an address holding more than its own address does.
//
// Threads: none of its own; the room calls it under its lock.
#pragma once

#include <array>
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

  struct Guest {
    ServiceConnection::Sent sent = ServiceConnection::Sent::kNothing;
    bool allowed = true;
    std::string address;
    Clock::time_point until;
  };

  // The connection on `socket` waits (a socket waits at most once).
  void Add(int socket, Guest guest);
  // It no longer waits; nothing when it did not.
  void Remove(int socket);
  // The socket of the connection to give way first; -1 when none waits.
  int Next() const;
  size_t Count() const { return guests_.size(); }
  void Clear();

 private:
  // The connections of one kind (what they sent, and whether the check allows them), by address.
  struct Kind {
    std::unordered_map<std::string, std::set<std::pair<Clock::time_point, int>>> addresses;
    // The addresses by how many of the kind's connections they hold, the most first.
    std::set<std::pair<size_t, std::string>, std::greater<>> by_count;
  };
  static constexpr size_t kKinds = 6;  // two of the check, three of what was sent
  static size_t KindOf(const Guest& guest);
  // The address, which held `before` connections, now holds `after`.
  static void Count(std::set<std::pair<size_t, std::string>, std::greater<>>& by_count,
                    const std::string& address, size_t before, size_t after);

  std::unordered_map<int, Guest> guests_;
  std::array<Kind, kKinds> kinds_;  // in the order they give way
  // Every connection by address, each address's in the order they give way (kind, time-out), and
  // the addresses by how many they hold, the most first.
  std::unordered_map<std::string, std::set<std::tuple<size_t, Clock::time_point, int>>> held_;
  std::set<std::pair<size_t, std::string>, std::greater<>> held_counts_;
};
