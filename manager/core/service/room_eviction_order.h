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
  // Connections by address, each address's in the order of their places (the socket last), and
  // the addresses by how many they hold, the most first.
  template <typename Place>
  struct ByAddress {
    std::unordered_map<std::string, std::set<Place>> addresses;
    std::set<std::pair<size_t, std::string>, std::greater<>> by_count;

    void Add(const std::string& address, const Place& place) {
      auto& held = addresses[address];
      held.insert(place);
      Recount(address, held.size() - 1, held.size());
    }
    void Remove(const std::string& address, const Place& place) {
      const auto held = addresses.find(address);
      held->second.erase(place);
      const size_t left = held->second.size();
      Recount(address, left + 1, left);
      if (left == 0) addresses.erase(held);
    }
    size_t Held(const std::string& address) const {
      const auto held = addresses.find(address);
      return held == addresses.end() ? 0 : held->second.size();
    }
    // The socket of the first place of the address holding the most; none is empty.
    int FirstOfTheMost() const { return FirstOf(by_count.begin()->second); }
    int FirstOf(const std::string& address) const {
      return std::get<std::tuple_size_v<Place> - 1>(*addresses.at(address).begin());
    }

   private:
    void Recount(const std::string& address, size_t before, size_t after) {
      if (before > 0) by_count.erase({before, address});
      if (after > 0) by_count.emplace(after, address);
    }
  };

  static constexpr size_t kKinds = 6;  // two of the check, three of what was sent
  static size_t KindOf(const Guest& guest);

  std::unordered_map<int, Guest> guests_;
  // The connections of each kind (what they sent, and whether the check allows them), by their
  // time-outs; in the order the kinds give way.
  std::array<ByAddress<std::tuple<Clock::time_point, int>>, kKinds> kinds_;
  // Every connection, each address's in the order they give way (kind, time-out).
  ByAddress<std::tuple<size_t, Clock::time_point, int>> held_;
};
