#include "manager/core/service/room_eviction_order.h"

size_t RoomEvictionOrder::KindOf(const Guest& guest) {
  constexpr size_t kSentKinds = kKinds / 2;
  return (guest.allowed ? kSentKinds : 0) + static_cast<size_t>(guest.sent);
}

void RoomEvictionOrder::Add(int socket, Guest guest) {
  const size_t kind = KindOf(guest);
  kinds_[kind].Add(guest.address, {guest.until, socket});
  held_.Add(guest.address, {kind, guest.until, socket});
  guests_[socket] = std::move(guest);
}

void RoomEvictionOrder::Remove(int socket) {
  const auto guest = guests_.find(socket);
  if (guest == guests_.end()) return;
  const Guest& leaving = guest->second;
  const size_t kind = KindOf(leaving);
  kinds_[kind].Remove(leaving.address, {leaving.until, socket});
  held_.Remove(leaving.address, {kind, leaving.until, socket});
  guests_.erase(guest);
}

int RoomEvictionOrder::Next() const {
  for (const auto& kind : kinds_) {
    if (kind.by_count.empty()) continue;
    const int first = kind.FirstOfTheMost();
    const Guest& guest = guests_.at(first);
    // A refused client never takes an allowed one's place.
    if (!guest.allowed || guest.sent == ServiceConnection::Sent::kRequest) return first;
    const auto& [count, crowded] = *held_.by_count.begin();
    return count > held_.Held(guest.address) ? held_.FirstOf(crowded) : first;
  }
  return -1;
}

void RoomEvictionOrder::Clear() {
  guests_.clear();
  for (auto& kind : kinds_) kind = {};
  held_ = {};
}
