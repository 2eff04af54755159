#include "manager/core/service/gathering_budget.h"

#include <algorithm>

GatheringBudget::Share::Share(GatheringBudget& budget, std::string address,
                              const ServiceConnection* owner, int socket)
    : budget_(budget),
      address_(std::move(address)),
      owner_(owner),
      socket_(socket),
      order_(budget.Join()) {}

GatheringBudget::Share::~Share() { budget_.Leave(*this); }

bool GatheringBudget::Share::Take(size_t count) { return budget_.Take(*this, count); }

void GatheringBudget::Share::Give(size_t count) { budget_.Give(*this, count); }

void GatheringBudget::Share::GiveAll() { budget_.Give(*this, Held()); }

size_t GatheringBudget::Share::Held() const {
  std::lock_guard<std::mutex> guard(budget_.lock_);
  return bytes_;
}

GatheringBudget::GatheringBudget(size_t limit) : limit_(limit) {}

size_t GatheringBudget::Held() const {
  std::lock_guard<std::mutex> guard(lock_);
  return held_;
}

size_t GatheringBudget::Members() const {
  std::lock_guard<std::mutex> guard(lock_);
  return members_;
}

uint64_t GatheringBudget::Join() {
  wave_.Joined();
  std::lock_guard<std::mutex> guard(lock_);
  ++members_;
  return next_order_++;
}

void GatheringBudget::Leave(Share& share) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!share.evicted_.load()) ChangeLocked(share, 0);
    --members_;
  }
  wave_.Left();
}

bool GatheringBudget::Take(Share& share, size_t count) {
  std::vector<Eviction> evicted;
  bool taken = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (share.evicted_.load()) return false;
    taken = FitsLocked(count);
    if (!taken) {
      const auto own = addresses_.find(share.address_);
      const size_t own_bytes = own == addresses_.end() ? 0 : own->second.bytes;
      const size_t addresses = by_bytes_.size() + (own_bytes == 0 ? 1 : 0);
      const size_t fair_share = limit_ / addresses;
      // Room made before the addresses above their share ran out stays made: those connections
      // held more than their address's share.
      taken = own_bytes + count <= fair_share &&
              MakeRoomLocked(count, fair_share, share.address_, evicted);
    }
    if (taken) ChangeLocked(share, share.bytes_ + count);
  }
  if (evictor_) {
    for (const Eviction& eviction : evicted) evictor_(eviction.owner, eviction.socket);
  }
  return taken;
}

void GatheringBudget::Give(Share& share, size_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (share.evicted_.load()) return;
  ChangeLocked(share, share.bytes_ - std::min(count, share.bytes_));
}

void GatheringBudget::ChangeLocked(Share& share, size_t bytes) {
  if (share.bytes_ == bytes) return;
  const size_t before = share.bytes_;
  held_ = held_ - before + bytes;
  AddressHolding& holding = addresses_[share.address_];
  if (holding.bytes > 0) by_bytes_.erase({holding.bytes, share.address_});
  if (before > 0) holding.shares.erase({before, share.order_, &share});
  holding.bytes = holding.bytes - before + bytes;
  share.bytes_ = bytes;
  if (bytes > 0) holding.shares.emplace(bytes, share.order_, &share);
  if (holding.bytes > 0) {
    by_bytes_.emplace(holding.bytes, share.address_);
  } else {
    addresses_.erase(share.address_);
  }
}

bool GatheringBudget::MakeRoomLocked(size_t count, size_t fair_share, const std::string& address,
                                     std::vector<Eviction>& evicted) {
  while (!FitsLocked(count)) {
    Share* victim = nullptr;
    for (const auto& [bytes, holder] : by_bytes_) {
      if (bytes <= fair_share) break;  // the rest hold their share or less
      if (holder == address) continue;
      victim = std::get<2>(*addresses_.at(holder).shares.begin());
      break;
    }
    if (victim == nullptr) return false;
    ChangeLocked(*victim, 0);
    victim->evicted_.store(true);
    evicted.push_back({victim->owner_, victim->socket_});
  }
  return true;
}
