#include "manager/core/service/gathering_budget.h"

#include <algorithm>

#include "manager/core/service/socket_address.h"

namespace {

// The part of the budget set aside for the addresses the check refuses: 1 in this many bytes.
constexpr size_t kRefusedPartDivisor = 16;
// Freed memory is trimmed once this part of the limit has been given back, at most this often.
constexpr size_t kTrimPartDivisor = 4;
constexpr std::chrono::seconds kLeastTrimInterval{1};
// The most stalled requests one ask for room evicts (it looks at no more), and the most
// unfinished handshakes it looks at for one of an address holding more.
constexpr size_t kMostStalledEvicted = 256;
}  // namespace

GatheringBudget::Share::Share(GatheringBudget& budget, const std::string& address,
                              const ServiceConnection* owner, int socket)
    : budget_(budget),
      address_(AddressGroup(address)),
      allowed_(budget.Allows(address)),
      owner_(owner),
      socket_(socket),
      order_(budget.Join()),
      pace_(budget.least_rate_, kStallWindow) {}

GatheringBudget::Share::~Share() { budget_.Leave(*this); }

bool GatheringBudget::Share::Take(size_t count) {
  return budget_.Take(*this, count, Asking::kRequest);
}

void GatheringBudget::Share::Arrived(size_t count) { budget_.Arrived(*this, count); }

bool GatheringBudget::Share::TakeHandshake(size_t count) {
  return budget_.Take(*this, count, Asking::kHandshake);
}

void GatheringBudget::Share::EndHandshake() { budget_.EndHandshake(*this); }

void GatheringBudget::Share::Give(size_t count) { budget_.Give(*this, count); }

void GatheringBudget::Share::GiveAll() { budget_.Give(*this, Held()); }

void GatheringBudget::Share::Evict() { budget_.Evict(*this); }

bool GatheringBudget::Share::ServesAtOnce(const Gathering& gathering) const {
  return gathering.held_before == 0 && gathering.read <= kServedAtOnceBytes && allowed_ &&
         !Evicted();
}

size_t GatheringBudget::Share::Held() const {
  std::lock_guard<std::mutex> guard(budget_.lock_);
  return bytes_;
}

GatheringBudget::GatheringBudget(size_t limit, size_t least_rate, Now now)
    : limit_(limit), least_rate_(least_rate), now_(std::move(now)) {
  allowed_.limit = limit;
}

void GatheringBudget::SetAddressCheck(AddressCheck check) {
  check_ = std::move(check);
  std::lock_guard<std::mutex> guard(lock_);
  refused_.limit = limit_ / kRefusedPartDivisor;
  allowed_.limit = limit_ - refused_.limit;
}

size_t GatheringBudget::Held() const {
  std::lock_guard<std::mutex> guard(lock_);
  return allowed_.held + refused_.held;
}

size_t GatheringBudget::Members() const { return members_.load(); }

uint64_t GatheringBudget::Join() {
  wave_.Joined();
  std::lock_guard<std::mutex> guard(lock_);
  ++members_;
  return next_order_++;
}

void GatheringBudget::Leave(Share& share) {
  bool trim = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!share.evicted_.load()) ChangeLocked(share, 0);
    --members_;
    trim = TrimDueLocked();
  }
  TrimIf(trim);
  wave_.Left();
}

bool GatheringBudget::Take(Share& share, size_t count, Asking asking) {
  std::vector<Eviction> evicted;
  bool taken = false;
  bool trim = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (share.evicted_.load()) return false;
    Part& part = PartOf(share);
    // The rules of the header, in their order; 6 (refused, or served at once) is the caller's.
    taken = part.Fits(count);  // 1
    if (!taken) {
      const Ask ask = AskLocked(part, share, count, asking);
      taken = StalledForComingLocked(part, ask, evicted) ||   // 2
              UnsteadyForSteadyLocked(part, ask, evicted) ||  // 3a
              QuietForLeaderLocked(part, ask, evicted) ||     // 3b
              WithinFairShareLocked(part, ask, evicted) ||    // 4
              ForHandshakeLocked(part, ask, evicted);         // 5
    }
    if (taken) HoldLocked(part, share, count, asking);
    trim = TrimDueLocked();
  }
  TrimIf(trim);
  if (evictor_) {
    for (const Eviction& eviction : evicted) evictor_(eviction.owner, eviction.socket);
  }
  return taken;
}

GatheringBudget::Ask GatheringBudget::AskLocked(Part& part, Share& share, size_t count,
                                                Asking asking) const {
  const auto now = now_();
  const auto own = part.addresses.find(share.address_);
  const bool holds = own != part.addresses.end();
  const size_t own_bytes = holds ? own->second.bytes : 0;
  // Leading its address (rules 2 and 3) is read among its address's requests only.
  const size_t own_requests = holds ? own->second.Requests() : 0;
  const size_t request_bytes = share.bytes_ - share.handshake_;
  const size_t addresses = part.by_bytes.size() + (own_bytes == 0 ? 1 : 0);
  return Ask{
      .share = share,
      .count = count,
      .asking = asking,
      .now = now,
      .own_bytes = own_bytes,
      .fair_share = part.limit / addresses,
      .leads = asking == Asking::kRequest && own_requests - request_bytes < request_bytes + count,
      .keeps_coming = KeepsComingLocked(share, now),
      .steady = SteadyLocked(share, now),
  };
}

bool GatheringBudget::StalledForComingLocked(Part& part, const Ask& ask,
                                             std::vector<Eviction>& evicted) {
  if (!ask.keeps_coming && !ask.leads) return false;
  return EvictPaidLeastLocked(
      part, ask,
      {.victims = kStalled, .spared = ask.keeps_coming ? Spared::kAsker : Spared::kAskersAddress},
      evicted);
}

bool GatheringBudget::UnsteadyForSteadyLocked(Part& part, const Ask& ask,
                                              std::vector<Eviction>& evicted) {
  if (!ask.steady) return false;
  return EvictPaidLeastLocked(part, ask, {.victims = kUnsteady}, evicted);
}

bool GatheringBudget::QuietForLeaderLocked(Part& part, const Ask& ask,
                                           std::vector<Eviction>& evicted) {
  if (ask.steady || !ask.leads) return false;
  return EvictPaidLeastLocked(part, ask, {.victims = kQuiet, .smaller_than = ask.HoldsAfter()},
                              evicted);
}

bool GatheringBudget::WithinFairShareLocked(Part& part, const Ask& ask,
                                            std::vector<Eviction>& evicted) {
  if (!ask.WithinFairShare()) return false;
  if (EvictPaidLeastLocked(part, ask, {.victims = kStalled}, evicted)) return true;
  const Share* next = LargestAboveLocked(part, ask.fair_share, ask.share.address_);
  if (!ask.Handshake() && next != nullptr && !StalledLocked(*next, ask.now, kKeepsComing)) {
    // "Still comes" is within kStallWindow: a busy service reads in gulps a quarter of a second
    // apart.
    const Victims fallen_behind = SteadyLocked(*next, ask.now)                     ? kUnsteady
                                  : CameWithinLocked(*next, ask.now, kStallWindow) ? kQuiet
                                                                                   : kBehind;
    if (EvictPaidLeastLocked(part, ask, {.victims = fallen_behind}, evicted)) return true;
  }
  // Room made before the addresses above the fair share ran out stays made: those connections
  // held more than their address's share.
  return MakeRoomLocked(part, ask.count, ask.fair_share, ask.share.address_, evicted);
}

bool GatheringBudget::ForHandshakeLocked(Part& part, const Ask& ask,
                                         std::vector<Eviction>& evicted) {
  if (!ask.Handshake()) return false;
  return EvictPaidLeastLocked(part, ask, {.victims = kStalled}, evicted) ||
         EndOldestHandshakesLocked(part, ask, evicted) ||
         GiveWayToHandshakeLocked(part, ask, evicted);
}

void GatheringBudget::HoldLocked(Part& part, Share& share, size_t count, Asking asking) {
  ChangeLocked(share, share.bytes_ + count);
  if (asking != Asking::kHandshake) return;
  if (share.handshake_ == 0) part.handshakes.emplace(share.order_, &share);
  share.handshake_ += count;
  part.handshake_bytes += count;
  part.addresses.at(share.address_).handshake += count;
}

void GatheringBudget::Give(Share& share, size_t count) {
  bool trim = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (share.evicted_.load()) return;
    ChangeLocked(share, share.bytes_ - std::min(count, share.bytes_));
    trim = TrimDueLocked();
  }
  TrimIf(trim);
}

void GatheringBudget::EndHandshake(Share& share) {
  std::lock_guard<std::mutex> guard(lock_);
  if (share.evicted_.load() || share.handshake_ == 0) return;
  Part& part = PartOf(share);
  part.handshake_bytes -= share.handshake_;
  part.handshakes.erase(share.order_);
  part.addresses.at(share.address_).handshake -= share.handshake_;
  const size_t rest = share.bytes_ - share.handshake_;
  share.handshake_ = 0;
  ChangeLocked(share, rest);
}

void GatheringBudget::Evict(Share& share) {
  std::lock_guard<std::mutex> guard(lock_);
  share.eviction_told_.store(true);
  std::vector<Eviction> untold;
  if (!share.evicted_.load()) EvictLocked(share, untold);
}

bool GatheringBudget::TrimDueLocked() {
  if (released_ < limit_ / kTrimPartDivisor) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - trimmed_ < kLeastTrimInterval) return false;
  released_ = 0;
  trimmed_ = now;
  return true;
}

void GatheringBudget::TrimIf(bool due) const {
  // Thread-safe in the C library's allocator; on the asking thread, outside the lock.
  if (due) ReturnFreedMemory();
}

void GatheringBudget::ChangeLocked(Share& share, size_t bytes) {
  Part& part = PartOf(share);
  // Handshake bytes given back, also from its address's count below.
  size_t handshake_given = 0;
  if (share.handshake_ > bytes) {
    handshake_given = share.handshake_ - bytes;
    part.handshake_bytes -= handshake_given;
    share.handshake_ = bytes;
    if (bytes == 0) part.handshakes.erase(share.order_);
  }
  if (share.bytes_ == bytes) return;
  const size_t before = share.bytes_;
  if (share.paced_) {
    const auto paid = std::make_tuple(share.pace_.Paid(), share.order_, &share);
    if (bytes == 0) {
      // Its request is done with (served whole, refused or ended): the next starts anew.
      part.by_paid.erase(paid);
      share.paced_ = false;
    } else if (before == 0) {
      part.by_paid.insert(paid);
    }
  }
  if (bytes < before) released_ += before - bytes;
  part.held = part.held - before + bytes;
  AddressHolding& holding = part.addresses[share.address_];
  holding.handshake -= handshake_given;
  if (holding.bytes > 0) {
    part.by_bytes.erase({holding.bytes, holding.since, share.address_});
  } else {
    holding.since = share.order_;
  }
  if (before > 0) holding.shares.erase({before, share.order_, &share});
  holding.bytes = holding.bytes - before + bytes;
  share.bytes_ = bytes;
  if (bytes > 0) holding.shares.emplace(bytes, share.order_, &share);
  if (holding.bytes > 0) {
    part.by_bytes.emplace(holding.bytes, holding.since, share.address_);
  } else {
    part.addresses.erase(share.address_);
  }
}

bool GatheringBudget::MakeRoomLocked(Part& part, size_t count, size_t above,
                                     const std::string& address, std::vector<Eviction>& evicted) {
  while (!part.Fits(count)) {
    Share* victim = LargestAboveLocked(part, above, address);
    if (victim == nullptr) return false;
    EvictLocked(*victim, evicted);
  }
  return true;
}

GatheringBudget::Share* GatheringBudget::LargestAboveLocked(const Part& part, size_t above,
                                                            const std::string& address) {
  for (const auto& [bytes, since, holder] : part.by_bytes) {
    if (bytes <= above) break;  // the rest hold no more
    if (holder == address) continue;
    return std::get<2>(*part.addresses.at(holder).shares.begin());
  }
  return nullptr;
}

bool GatheringBudget::EndOldestHandshakesLocked(Part& part, const Ask& ask,
                                                std::vector<Eviction>& evicted) {
  if (ask.count > part.limit) return false;
  // Rule 5: a handshake whose address holds silent requests ends none of an address holding no
  // more than those.
  const size_t silent = SilentRequestBytesLocked(part, ask.share.address_, ask.now);
  // Evicting every other unfinished handshake frees at least its handshake's bytes.
  const size_t freeable = part.handshake_bytes - ask.share.handshake_;
  if (part.held - std::min(part.held, freeable) > part.limit - ask.count) return false;
  // Rule 5: what an address holds, without its requests that keep coming; read once an address,
  // of its largest few shares.
  std::unordered_map<const AddressHolding*, size_t> standing;
  const auto standing_bytes = [&](const Share& holder) {
    const AddressHolding& holding = part.addresses.at(holder.address_);
    if (holding.bytes == holder.bytes_) return holding.bytes;
    const auto [known, added] = standing.emplace(&holding, holding.bytes);
    if (!added) return known->second;
    size_t looked_at = 0;
    for (const Holder& other : holding.shares) {
      if (looked_at++ == kMostStalledEvicted) break;
      const Share& request = *std::get<2>(other);
      if (KeepsComingLocked(request, ask.now) && CameWithinLocked(request, ask.now, kKeepsComing)) {
        known->second -= request.bytes_ - request.handshake_;
      }
    }
    return known->second;
  };
  // Rule 5's order among the first few: of addresses holding more than the handshake, the oldest
  // first; then the oldest others.
  std::vector<Share*> victims;
  std::vector<Share*> lone;
  auto next = part.handshakes.begin();
  for (size_t looked_at = 0; next != part.handshakes.end() && looked_at < kMostStalledEvicted;
       ++next) {
    Share* holder = next->second;
    if (holder == &ask.share) continue;
    ++looked_at;
    const size_t address_bytes = standing_bytes(*holder);
    if (address_bytes <= silent) continue;
    (address_bytes > holder->bytes_ ? victims : lone).push_back(holder);
  }
  victims.insert(victims.end(), lone.begin(), lone.end());
  size_t freed = 0;
  size_t ending = 0;
  const auto fits = [&] { return part.held - freed <= part.limit - ask.count; };
  for (; ending < victims.size() && !fits(); ++ending) freed += victims[ending]->bytes_;
  // Past the first few, the oldest others, unless silent requests narrowed the choice.
  for (; silent == 0 && !fits() && next != part.handshakes.end(); ++next) {
    if (next->second == &ask.share) continue;
    victims.push_back(next->second);
    freed += victims[ending++]->bytes_;
  }
  if (!fits()) return false;
  for (size_t i = 0; i < ending; ++i) EvictLocked(*victims[i], evicted);
  return true;
}

size_t GatheringBudget::SilentRequestBytesLocked(const Part& part, const std::string& address,
                                                 BytePace::Clock::time_point now) {
  const auto holding = part.addresses.find(address);
  if (holding == part.addresses.end()) return 0;
  size_t silent = 0;
  size_t looked_at = 0;
  for (const Holder& holder : holding->second.shares) {
    if (looked_at++ == kMostStalledEvicted) break;
    const Share& other = *std::get<2>(holder);
    if (!CameWithinLocked(other, now, kKeepsComing)) {
      silent += other.bytes_ - other.handshake_;
    }
  }
  return silent;
}

bool GatheringBudget::GiveWayToHandshakeLocked(Part& part, const Ask& ask,
                                               std::vector<Eviction>& evicted) {
  if (ask.count > part.limit) return false;
  // Rule 5: down to what the asker's address holds in requests.
  const auto own = part.addresses.find(ask.share.address_);
  const size_t own_requests = own == part.addresses.end() ? 0 : own->second.Requests();
  // At most the addresses holding more than that could give up all they hold; looked at only
  // until they are enough.
  size_t freeable = 0;
  const auto enough = [&] {
    return part.held - std::min(part.held, freeable) <= part.limit - ask.count;
  };
  for (auto holding = part.by_bytes.begin(); !enough() && holding != part.by_bytes.end();
       ++holding) {
    const auto& [bytes, since, holder] = *holding;
    if (bytes <= own_requests) break;
    if (holder != ask.share.address_) freeable += bytes;
  }
  // So MakeRoomLocked evicts only when they are enough: none is evicted for nothing.
  if (!enough()) return false;
  return MakeRoomLocked(part, ask.count, own_requests, ask.share.address_, evicted);
}

void GatheringBudget::EvictLocked(Share& victim, std::vector<Eviction>& evicted) {
  ChangeLocked(victim, 0);
  victim.evicted_.store(true);
  evicted.push_back({victim.owner_, victim.socket_});
}

void GatheringBudget::Arrived(Share& share, size_t count) {
  if (count == 0) return;
  const auto now = now_();
  std::lock_guard<std::mutex> guard(lock_);
  if (share.evicted_.load()) return;
  Part& part = PartOf(share);
  const bool held = share.paced_ && share.bytes_ > 0;
  if (held) part.by_paid.erase({share.pace_.Paid(), share.order_, &share});
  if (!share.paced_) {
    share.paced_ = true;
    share.paced_since_ = now;
    share.pace_.Start(now);
  }
  share.pace_.Count(count, now, kStallWindow);
  share.arrived_ = now;
  if (share.bytes_ > 0) part.by_paid.insert({share.pace_.Paid(), share.order_, &share});
}

bool GatheringBudget::StalledLocked(const Share& share, BytePace::Clock::time_point now,
                                    std::chrono::milliseconds lag) {
  return share.paced_ && share.pace_.Paid() + lag < now;
}

bool GatheringBudget::CameWithinLocked(const Share& share, BytePace::Clock::time_point now,
                                       std::chrono::milliseconds span) {
  return share.paced_ && now - share.arrived_ < span;
}

bool GatheringBudget::KeepsComingLocked(const Share& share, BytePace::Clock::time_point now) {
  return share.paced_ && now - share.paced_since_ >= kKeepsComing && !StalledLocked(share, now);
}

bool GatheringBudget::SteadyLocked(const Share& share, BytePace::Clock::time_point now) {
  return share.paced_ && now - share.paced_since_ >= kSteady &&
         CameWithinLocked(share, now, kStallWindow) && !StalledLocked(share, now, kKeepsComing);
}

bool GatheringBudget::OfKindLocked(const Victims& victims, const Share& share,
                                   BytePace::Clock::time_point now) {
  switch (victims.who) {
    case Lagging::kBehind:
      return StalledLocked(share, now, victims.lag);
    case Lagging::kBehindOrSilent:
      return StalledLocked(share, now, victims.lag) || !CameWithinLocked(share, now, victims.lag);
    case Lagging::kNotSteady:
      return !SteadyLocked(share, now);
  }
  return false;
}

bool GatheringBudget::EvictPaidLeastLocked(Part& part, const Ask& ask, const GiveWay& give_way,
                                           std::vector<Eviction>& evicted) {
  if (ask.count > part.limit) return false;
  const Victims& victims = give_way.victims;
  // The small share (header's words): what the least rate brings in kKeepsComing.
  const size_t small_request = least_rate_ * kKeepsComing.count() / 1000;
  const auto spared = [&](const Share& holder) {
    return &holder == &ask.share ||
           (give_way.spared == Spared::kAskersAddress && holder.address_ == ask.share.address_) ||
           (victims.small_spared && holder.bytes_ < small_request) ||
           holder.bytes_ >= give_way.smaller_than;
  };
  // The victims that would make room, looked for among the first few only (those spared
  // counted): none is evicted unless they are enough.
  std::vector<Share*> chosen;
  size_t freed = 0;
  size_t looked_at = 0;
  for (const auto& [paid, order, holder] : part.by_paid) {
    if (part.held - freed <= part.limit - ask.count) break;
    const bool of_kind = OfKindLocked(victims, *holder, ask.now);
    // Shares are looked at by up to when their bytes paid: past the first that did not fall
    // behind, none did.
    if ((!of_kind && victims.who == Lagging::kBehind) || looked_at++ == kMostStalledEvicted) {
      return false;
    }
    if (!of_kind || spared(*holder)) continue;
    chosen.push_back(holder);
    freed += holder->bytes_;
  }
  if (part.held - freed > part.limit - ask.count) return false;
  for (Share* victim : chosen) EvictLocked(*victim, evicted);
  return true;
}
