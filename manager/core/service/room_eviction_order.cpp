#include "manager/core/service/room_eviction_order.h"

#include <algorithm>

double RoomEvictionOrder::Worth(const ServiceConnection::Progress& progress,
                                Clock::time_point now) {
  if (progress.sent == Sent::kNothing) {
    return now < progress.waiting_since + kUnreadGrace ? kUnreadWorth : 0.0;
  }
  if (progress.bytes == 0) return 0.0;  // a refused request's rest being dropped
  const std::chrono::duration<double> over =
      std::max<Clock::duration>(now - progress.first_byte, kRateWindow);
  return static_cast<double>(progress.bytes) / over.count();
}

void RoomEvictionOrder::Add(int socket, const Guest& guest, Clock::time_point now) {
  LowerUnread(now);
  const ServiceConnection::Progress& progress = guest.progress;
  // A connection that sent nothing has waited since its wait began; one with bytes since its
  // first byte came.
  const bool with_bytes = progress.sent != Sent::kNothing && progress.bytes > 0;
  const Clock::time_point since = with_bytes ? progress.first_byte : progress.waiting_since;
  const Place place{guest.allowed, Worth(progress, now), progress.sent, since, socket};
  if (progress.sent == Sent::kNothing && place.worth > 0) {
    unread_.emplace(since + kUnreadGrace, socket);
  }
  guests_[socket] = {guest.address, place};
  Replace(guest.address, nullptr, &place);
}

void RoomEvictionOrder::Remove(int socket) {
  const auto guest = guests_.find(socket);
  if (guest == guests_.end()) return;
  const Waiting& leaving = guest->second;
  if (leaving.place.sent == Sent::kNothing && leaving.place.worth > 0) {
    unread_.erase({leaving.place.since + kUnreadGrace, socket});
  }
  Replace(leaving.address, &leaving.place, nullptr);
  guests_.erase(guest);
}

int RoomEvictionOrder::Next(Clock::time_point now) {
  LowerUnread(now);
  while (!standings_.empty()) {
    const Place& cheapest = standings_.begin()->cheapest;
    const bool silent = cheapest.sent == Sent::kNothing && cheapest.worth == 0.0;
    if (!silent || !bytes_waiting_ || !bytes_waiting_(cheapest.socket)) return cheapest.socket;
    // Its bytes came while the service had not read it yet: it is not read yet, whatever its
    // grace, until it leaves for them.
    Reweigh(cheapest.socket, kUnreadWorth);
  }
  return -1;
}

void RoomEvictionOrder::Clear() {
  guests_.clear();
  addresses_.clear();
  standings_.clear();
  unread_.clear();
}

void RoomEvictionOrder::Replace(const std::string& address, const Place* before,
                                const Place* after) {
  Holding& holding = addresses_[address];
  if (!holding.places.empty()) standings_.erase(holding.standing);
  if (before != nullptr) holding.places.erase(*before);
  if (after != nullptr) holding.places.insert(*after);
  if (holding.places.empty()) {
    addresses_.erase(address);
    return;
  }
  const size_t held = holding.places.size();
  const Place& cheapest = *holding.places.begin();
  holding.standing = {cheapest, cheapest.worth / static_cast<double>(held), held};
  standings_.insert(holding.standing);
}

void RoomEvictionOrder::LowerUnread(Clock::time_point now) {
  while (!unread_.empty() && unread_.begin()->first <= now) {
    const int socket = unread_.begin()->second;
    unread_.erase(unread_.begin());
    Reweigh(socket, 0.0);
  }
}

void RoomEvictionOrder::Reweigh(int socket, double worth) {
  Waiting& waiting = guests_.at(socket);
  Place reweighed = waiting.place;
  reweighed.worth = worth;
  Replace(waiting.address, &waiting.place, &reweighed);
  waiting.place = reweighed;
}
