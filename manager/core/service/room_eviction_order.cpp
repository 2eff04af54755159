#include "manager/core/service/room_eviction_order.h"

size_t RoomEvictionOrder::KindOf(const Guest& guest) {
  constexpr size_t kSentKinds = kKinds / 2;
  return (guest.allowed ? kSentKinds : 0) + static_cast<size_t>(guest.sent);
}

void RoomEvictionOrder::Count(std::set<std::pair<size_t, std::string>, std::greater<>>& by_count,
                              const std::string& address, size_t before, size_t after) {
  if (before > 0) by_count.erase({before, address});
  if (after > 0) by_count.emplace(after, address);
}

void RoomEvictionOrder::Add(int socket, Guest guest) {
  const size_t kind_of = KindOf(guest);
  Kind& kind = kinds_[kind_of];
  auto& waiting = kind.addresses[guest.address];
  waiting.emplace(guest.until, socket);
  Count(kind.by_count, guest.address, waiting.size() - 1, waiting.size());
  auto& held = held_[guest.address];
  held.emplace(kind_of, guest.until, socket);
  Count(held_counts_, guest.address, held.size() - 1, held.size());
  guests_[socket] = std::move(guest);
}

void RoomEvictionOrder::Remove(int socket) {
  const auto guest = guests_.find(socket);
  if (guest == guests_.end()) return;
  const Guest& leaving = guest->second;
  const size_t kind_of = KindOf(leaving);
  Kind& kind = kinds_[kind_of];
  const auto address = kind.addresses.find(leaving.address);
  address->second.erase({leaving.until, socket});
  const size_t left = address->second.size();
  Count(kind.by_count, leaving.address, left + 1, left);
  if (left == 0) kind.addresses.erase(address);
  const auto held = held_.find(leaving.address);
  held->second.erase({kind_of, leaving.until, socket});
  const size_t still_held = held->second.size();
  Count(held_counts_, leaving.address, still_held + 1, still_held);
  if (still_held == 0) held_.erase(held);
  guests_.erase(guest);
}

int RoomEvictionOrder::Next() const {
  for (const Kind& kind : kinds_) {
    if (kind.by_count.empty()) continue;
    const std::string& most = kind.by_count.begin()->second;
    const int first = kind.addresses.at(most).begin()->second;
    const Guest& guest = guests_.at(first);
    // A refused client never takes an allowed one's place.
    if (!guest.allowed || guest.sent == ServiceConnection::Sent::kRequest) return first;
    const auto& [count, crowded] = *held_counts_.begin();
    if (count <= held_.at(guest.address).size()) return first;
    return std::get<2>(*held_.at(crowded).begin());
  }
  return -1;
}

void RoomEvictionOrder::Clear() {
  guests_.clear();
  for (Kind& kind : kinds_) kind = Kind{};
  held_.clear();
  held_counts_.clear();
}
