/*
 * Keeps waiting connections sorted by the moment their worth runs out, so that the one to give way
 * is read from the front of a set. Add turns a connection's progress into a place that stays fixed
 * while it waits. Places are grouped by address, and only an address's cheapest enters the set
 * that Next and NextMakesWay read; Replace keeps the groups and that set in step.
 */
#include "manager/core/service/room_eviction_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Seconds(RoomEvictionOrder::Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

double Seconds(RoomEvictionOrder::Clock::time_point moment) {
  return Seconds(moment.time_since_epoch());
}

}  // namespace

double RoomEvictionOrder::FadesAt(const ServiceConnection::Progress& progress) {
  // A refused request's rest being dropped: its answer went out.
  if (progress.sent == Sent::kNoRequest && progress.score == 0) {
    // Stays below every finite moment, however many connections the address holds: the shift in
    // Replace leaves it infinite.
    return -std::numeric_limits<double>::infinity();
  }
  const double grace = Seconds(kUnreadGrace);
  double fades_at = Seconds(progress.turn) + grace;
  if (progress.score > 0) {
    // A handshake's bytes pay for nothing past their last byte.
    const auto paid = progress.sent == Sent::kRequest ? progress.paid
                                                      : std::min(progress.paid, progress.last_byte);
    fades_at = std::max(fades_at, Seconds(paid) + grace);
  }
  return fades_at;
}

void RoomEvictionOrder::Add(int socket, const Guest& guest) {
  const Place place{guest.allowed, FadesAt(guest.progress), guest.progress.sent, arrivals_++,
                    socket};
  guests_[socket] = {guest.address, place};
  Replace(guest.address, nullptr, &place);
}

void RoomEvictionOrder::Remove(int socket) {
  const auto guest = guests_.find(socket);
  if (guest == guests_.end()) return;
  // Comes before the erase, since the address and place passed here live in the guest's entry.
  Replace(guest->second.address, &guest->second.place, nullptr);
  guests_.erase(guest);
}

int RoomEvictionOrder::Next() const {
  return standings_.empty() ? -1 : standings_.begin()->cheapest.socket;
}

bool RoomEvictionOrder::NextMakesWay(Clock::time_point now) const {
  if (standings_.empty()) return false;
  const Standing& next = *standings_.begin();
  return !next.cheapest.allowed || next.cheapest.sent == Sent::kRequest ||
         next.shared <= Seconds(now);
}

void RoomEvictionOrder::Clear() {
  guests_.clear();
  addresses_.clear();
  standings_.clear();
}

void RoomEvictionOrder::Replace(const std::string& address, const Place* before,
                                const Place* after) {
  Holding& holding = addresses_[address];
  // Taken out before the places change: the set finds a standing by its stored key, so the old one
  // must still be at hand.
  if (!holding.places.empty()) standings_.erase(holding.standing);
  if (before != nullptr) holding.places.erase(*before);
  if (after != nullptr) holding.places.insert(*after);
  if (holding.places.empty()) {
    addresses_.erase(address);
    return;
  }
  // A lone connection is not shifted, as ln 1 is 0; four are moved earlier by about 1.39 times
  // kDecay.
  const size_t held = holding.places.size();
  const Place& cheapest = *holding.places.begin();
  // As if the address's score were shared by its connections: a share fades to the floor
  // kDecay * ln(held) sooner.
  const double shared = cheapest.fades_at - Seconds(kDecay) * std::log(static_cast<double>(held));
  holding.standing = {cheapest, shared, held};
  standings_.insert(holding.standing);
}
