#include "manager/core/service/room_eviction_order.h"

size_t RoomEvictionOrder::KindOf(const Guest& guest) {
  constexpr size_t kSentKinds = kKinds / 2;
  return (guest.allowed ? kSentKinds : 0) + static_cast<size_t>(guest.sent);
}

void RoomEvictionOrder::Count(Kind& kind, const std::string& address, size_t before,
                              size_t after) {
  if (before > 0) kind.by_count.erase({before, address});
  if (after > 0) kind.by_count.emplace(after, address);
}

void RoomEvictionOrder::Add(int socket, Guest guest) {
  Kind& kind = kinds_[KindOf(guest)];
  auto& waiting = kind.addresses[guest.address];
  waiting.emplace(guest.until, socket);
  Count(kind, guest.address, waiting.size() - 1, waiting.size());
  ++per_address_[guest.address];
  guests_[socket] = std::move(guest);
}

void RoomEvictionOrder::Remove(int socket) {
  const auto guest = guests_.find(socket);
  if (guest == guests_.end()) return;
  const Guest& leaving = guest->second;
  Kind& kind = kinds_[KindOf(leaving)];
  const auto address = kind.addresses.find(leaving.address);
  address->second.erase({leaving.until, socket});
  const size_t left = address->second.size();
  Count(kind, leaving.address, left + 1, left);
  if (left == 0) kind.addresses.erase(address);
  const auto held = per_address_.find(leaving.address);
  if (--held->second == 0) per_address_.erase(held);
  guests_.erase(guest);
}

int RoomEvictionOrder::Next() const {
  for (const Kind& kind : kinds_) {
    if (kind.by_count.empty()) continue;
    const std::string& most = kind.by_count.begin()->second;
    return kind.addresses.at(most).begin()->second;
  }
  return -1;
}

int RoomEvictionOrder::Next(int newcomer) const {
  const int first = Next();
  // A refused newcomer never takes an allowed client's place.
  if (first != newcomer || !guests_.at(newcomer).allowed) return first;
  const Kind& requests = kinds_[KindOf({ServiceConnection::Sent::kRequest, true, {}, {}})];
  if (requests.by_count.empty()) return first;
  const auto& [count, crowded] = *requests.by_count.begin();
  if (count <= per_address_.at(guests_.at(newcomer).address)) return first;
  return requests.addresses.at(crowded).begin()->second;
}

void RoomEvictionOrder::Clear() {
  guests_.clear();
  per_address_.clear();
  for (Kind& kind : kinds_) kind = Kind{};
}
