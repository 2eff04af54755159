// GatheringBudget: the bytes that a service's connections hold in memory while their requests
// (and their TLS handshakes) arrive, for all of them together, shared fairly among client
// addresses. No connection holds a worker while it gathers, so this budget, not the workers, is
// what many slow or partial requests could spend.
//
// Each connection takes its bytes through its Share, and a request that came whole gives them
// back at once (it is served, and the workers bound what requests being served hold). Addresses
// the allow-list refuses gather in a part of their own (a sixteenth), the others in the rest; an
// address is a client's own, or its /64 network for IPv6. Words used below:
// - a request is paced at the least rate (ServiceRequestMinRate, byte_pace.h) from its first
//   byte; it has stalled once its bytes fell more than kStallWindow behind (silent that long after
//   what it banked, or trickling slower), keeps coming once it has come for kKeepsComing without
//   stalling, and is steady once it has come for kSteady, never kKeepsComing behind, its last bytes
//   within kStallWindow (an upload, not a burst read in a few gulps);
// - it leads its address when it holds more than the address's other requests (unfinished
//   handshakes not counted): an upload in its first moments, which time does not yet tell from a
//   burst;
// - an address's fair share is its part's limit divided by the addresses holding bytes there;
// - a small share holds less than the least rate brings in kKeepsComing (a good client's head or
//   small request): it gives way only once stalled.
//
// An ask for room (Take, TakeHandshake) goes through these rules in order, until the bytes fit
// (evicted shares' bytes leave at once; their connections are told, answered and closed, and take
// nothing more; victims are looked for among the first kMostStalledEvicted, and none is evicted
// unless those are enough, but in step 4's last part). Take() is these steps, one call each:
// 1. While the part has room, a share takes what it asks for.
// 2. A request that keeps coming or leads its address takes the room of stalled requests, the one
//    stalled longest first (of other addresses, unless it keeps coming): holders that sent much
//    once and then nothing do not keep an upload out.
// 3. Two halves, by whether the asker is steady:
//    a. (unsteady for steady) A steady request takes the room of other addresses' requests that
//       are not steady (those holding less than a small share spared), the one paid least first:
//       bursts reopened faster than they stall would otherwise keep it out.
//    b. (quiet for a leader) A leading request that is not steady takes that of other addresses'
//       requests smaller than it would be that fell kKeepsComing behind or went silent that
//       long: its first gulps may pass its fair share together, while bursts (which pay ahead)
//       fall behind only once the budget turned over; requests as large as it that have not
//       stalled stay, so bursts of one size do not turn the budget over among themselves.
// 4. An asker within its address's fair share takes the room of stalled requests of other
//    addresses first (the largest holder is often an upload that keeps coming, and stalled bursts
//    must not outlast it); then a request (not a handshake), when the share the fair share would
//    evict next has not fallen kKeepsComing behind, that of requests that did (that went silent,
//    while the next one's bytes still come; that are not steady, when the next one is steady);
//    then the address holding the most gives up its largest share (of equal addresses the one
//    that began to hold last, of equal shares the newest), then the next, while they hold more
//    than the fair share. An asker whose address would pass its fair share is the one that would
//    go over. The shares of addresses above the fair share evicted before they ran out stay
//    evicted, even when the asker then finds no room: they held more than their address's share.
// 5. A TLS handshake, which costs a session's worth (more than the fair share once many addresses
//    hold bytes), still finding no room takes stalled requests' room (of other addresses), then
//    ends unfinished handshakes of its part (of the first few, the oldest of an address holding
//    more than that handshake, else the oldest), then makes the addresses holding the most give
//    way while they hold more than its own address holds in requests: a new client always gets
//    in, at the cost of stalled requests, then of unfinished handshakes, then of the largest
//    holders. A handshake reopened by a holder (its address holds requests silent for
//    kKeepsComing) ends no handshake of an address holding no more than that, so that holders
//    reopened as they end do not end a good client's lone handshake in its turn; what an address
//    holds is counted here without its requests that keep coming, so that a client's upload does
//    not make its next connection's handshake look like a holder's. Each handshake also has a
//    deadline of its own.
// 6. Otherwise the share is refused: its request is answered unread, its handshake closed. But a
//    request whole in the bytes its connection read in one gathering that began with nothing of it
//    held, at most kServedAtOnceBytes (a good client's small request in one write), is served at
//    once by the worker that read it, outside the budget (ServesAtOnce; each service tells only
//    whether those bytes are its whole request): the workers bound what requests being served
//    hold, and a small request is not refused for its own address's upload holding the fair share.
//    Never for a client the address check refuses, nor once its share was evicted.
//
// The budget also counts the connections that hold a share and gives the freed memory back to
// the system when a wave of them has ended (memory_return.h), and, while a wave goes on, each
// time a quarter of its limit has been given back since the last time (at most once a second):
// requests that come and are refused or evicted leave the allocator's arenas full of free
// blocks of every size, which it keeps resident.
//
// Threads: any; one lock guards the accounting. The evictor is called on the thread that asked,
// outside the lock, with the evicted connection as a pointer to compare (it may be gone by then).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "manager/core/service/byte_pace.h"
#include "manager/core/service/memory_return.h"

class ServiceConnection;

class GatheringBudget {
 public:
  // Told of an evicted connection: the connection (to compare, not to use) and its socket.
  using Evictor = std::function<void(const ServiceConnection* connection, int socket)>;
  // Whether a client address ("127.0.0.1", "::1") is one the service serves.
  using AddressCheck = std::function<bool(const std::string& address)>;

  // What a connection read of its request in one gathering (one look at what came on its
  // socket), whose last bytes the budget had no room for.
  struct Gathering {
    size_t held_before = 0;  // bytes of the request it held when the gathering began
    size_t read = 0;         // bytes it read in the gathering, those refused room included
  };
  // Rule 6: the most bytes of a request served at once outside the budget (the HTTP stream's read).
  static constexpr size_t kServedAtOnceBytes = 16 * 1024;

  class Share {
   public:
    // address: the client's; owner and socket: what the evictor is told of this share's
    // connection.
    Share(GatheringBudget& budget, const std::string& address, const ServiceConnection* owner,
          int socket);
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Takes `count` bytes; false, taking nothing, when the connection is refused or evicted.
    bool Take(size_t count);
    // `count` bytes of the connection's request came (whether or not they needed more room).
    void Arrived(size_t count);
    // Takes `count` bytes for the connection's TLS handshake (its records, its session), which is
    // an unfinished handshake from then until EndHandshake (or until it holds nothing): when
    // there is no room, stalled requests, else the oldest unfinished handshake of the part, make
    // way for it.
    bool TakeHandshake(size_t count);
    // The handshake is done: gives back what TakeHandshake took.
    void EndHandshake();
    // Gives back bytes taken (at most what the share holds).
    void Give(size_t count);
    void GiveAll();
    // Evicts the share at the service's own choice (its connection gave way in the full waiting
    // room): its bytes leave the budget and from then on it takes nothing. Nobody is told: the
    // caller answers the connection.
    void Evict();
    bool Evicted() const { return evicted_.load(); }
    // True once after the share was evicted: whoever sees it tells the connection (hands it over
    // to be answered), wherever it waits.
    bool TellEviction() const { return Evicted() && !eviction_told_.exchange(true); }
    size_t Held() const;
    // The address the client is counted by: its own, or its /64 network for IPv6.
    const std::string& Address() const { return address_; }
    // Whether the address check allows the client (true without a check).
    bool Allowed() const { return allowed_; }
    // Rule 6: whether a request the budget had no room for is served at once, as far as the
    // budget rules, given what its connection gathered; the service then serves it when those
    // bytes are its whole request.
    bool ServesAtOnce(const Gathering& gathering) const;

   private:
    friend class GatheringBudget;
    GatheringBudget& budget_;
    const std::string address_;
    const bool allowed_;
    const ServiceConnection* const owner_;
    const int socket_;
    const uint64_t order_;
    // Under the budget's lock.
    size_t bytes_ = 0;
    size_t handshake_ = 0;  // of bytes_, those of an unfinished handshake
    // The pace of its request's bytes, once some came (paced_).
    BytePace pace_;
    bool paced_ = false;
    BytePace::Clock::time_point paced_since_;
    BytePace::Clock::time_point arrived_;  // when its request's last bytes came
    std::atomic<bool> evicted_{false};
    mutable std::atomic<bool> eviction_told_{false};
  };

  // How far behind the least rate a request's bytes may fall before it is stalled.
  static constexpr std::chrono::milliseconds kStallWindow{1'000};
  // How long a request must have kept coming to make stalled ones give way: a burst, which
  // comes at once, makes none give way (bursts that reopen as they are evicted would otherwise
  // only turn the budget over among themselves).
  static constexpr std::chrono::milliseconds kKeepsComing{250};
  // How long a request must have kept coming, never falling kKeepsComing behind, to make the
  // requests of other addresses that fell that far behind give way to it.
  static constexpr std::chrono::milliseconds kSteady{1'000};

  // The time the pace of the requests is read at (the steady clock's, but in tests).
  using Now = std::function<BytePace::Clock::time_point()>;

  // least_rate: the bytes a second a request keeps coming at, not to be stalled.
  explicit GatheringBudget(size_t limit, size_t least_rate = 8'192,
                           Now now = &BytePace::Clock::now);
  GatheringBudget(const GatheringBudget&) = delete;
  GatheringBudget& operator=(const GatheringBudget&) = delete;

  // Set once, before any share takes bytes.
  void SetEvictor(Evictor evictor) { evictor_ = std::move(evictor); }
  // Set once, before any share joins: sets the refused addresses' part aside.
  void SetAddressCheck(AddressCheck check);
  size_t Held() const;
  // Connections that hold a share now.
  size_t Members() const;

 private:
  // A share that holds bytes, ordered largest first and, of equal ones, newest first.
  using Holder = std::tuple<size_t, uint64_t, Share*>;
  struct AddressHolding {
    size_t bytes = 0;
    size_t handshake = 0;  // of bytes, those of its shares' unfinished handshakes
    uint64_t since = 0;    // the order of the share with which it began to hold bytes
    std::set<Holder, std::greater<>> shares;  // those holding bytes
    // What its requests hold: all but its unfinished handshakes.
    size_t Requests() const { return bytes - handshake; }
  };
  // An address that holds bytes: how many, and since when. Of addresses holding as many, the one
  // that began to hold last gives way first, as of equal shares the newest; never by the
  // address's text (which only tells apart what nothing else could).
  using Holding = std::tuple<size_t, uint64_t, std::string>;
  // A part of the budget, shared fairly among the addresses that gather in it.
  struct Part {
    size_t limit = 0;
    size_t held = 0;
    std::unordered_map<std::string, AddressHolding> addresses;
    // The addresses that hold bytes, the one holding most first.
    std::set<Holding, std::greater<>> by_bytes;
    // The paced shares that hold bytes, by up to when their bytes paid, the one paid least
    // first.
    std::set<std::tuple<BytePace::Clock::time_point, uint64_t, Share*>> by_paid;
    // The unfinished handshakes, oldest first, and the bytes they hold.
    std::map<uint64_t, Share*> handshakes;
    size_t handshake_bytes = 0;
    bool Fits(size_t count) const { return count <= limit && held <= limit - count; }
  };
  struct Eviction {
    const ServiceConnection* owner;
    int socket;
  };

  // What is asked for: room for a request's bytes, or for a TLS handshake's.
  enum class Asking { kRequest, kHandshake };
  // An ask for room as the rules read it, once, under lock_.
  struct Ask {
    Share& share;
    size_t count;
    Asking asking;
    BytePace::Clock::time_point now;
    size_t own_bytes;   // what its address holds
    size_t fair_share;  // its part's limit over the addresses holding bytes there, its own counted
    bool leads;         // a request holding more than its address's other requests would
    bool keeps_coming;  // KeepsComingLocked
    bool steady;        // SteadyLocked
    // What its share holds once the bytes are taken.
    size_t HoldsAfter() const { return share.bytes_ + count; }
    bool Handshake() const { return asking == Asking::kHandshake; }
    bool WithinFairShare() const { return own_bytes + count <= fair_share; }
  };
  // A kind of victim (a row each, below): which shares give way to an ask, always looked at in
  // the order of up to when their bytes paid, the one paid least first (Part::by_paid), and which
  // of them stay besides those the ask spares (GiveWay).
  enum class Lagging {
    kBehind,          // fell more than `lag` behind the least rate (so the first in the order
                      // that did not ends the look: none after it fell further)
    kBehindOrSilent,  // that, or went silent for `lag`
    kNotSteady,       // not steady (SteadyLocked, whose own spans are the header's; `lag` unread)
  };
  struct Victims {
    Lagging who;
    std::chrono::milliseconds lag;
    // Whether shares holding less than a small share (the header's words) stay.
    bool small_spared;
  };
  // Stalled requests, whatever they hold.
  static constexpr Victims kStalled{
      .who = Lagging::kBehind, .lag = kStallWindow, .small_spared = false};
  // Requests that fell kKeepsComing behind, unless they hold little.
  static constexpr Victims kBehind{
      .who = Lagging::kBehind, .lag = kKeepsComing, .small_spared = true};
  // Requests that are not steady, unless they hold little.
  static constexpr Victims kUnsteady{.who = Lagging::kNotSteady, .lag = {}, .small_spared = true};
  // Requests that fell kKeepsComing behind or went silent that long, unless they hold little.
  static constexpr Victims kQuiet{
      .who = Lagging::kBehindOrSilent, .lag = kKeepsComing, .small_spared = true};
  // Whose shares an eviction spares besides the asker's own.
  enum class Spared {
    kAsker,         // only the asker's share
    kAskersAddress  // every share of the asker's address
  };
  // Which shares give way to an ask, and which of them are spared besides the kind's own.
  struct GiveWay {
    Victims victims;
    Spared spared = Spared::kAskersAddress;
    // Only shares holding less than this give way.
    size_t smaller_than = SIZE_MAX;
  };

  // A share comes: its order of arrival.
  uint64_t Join();
  void Leave(Share& share);
  bool Take(Share& share, size_t count, Asking asking);
  void Give(Share& share, size_t count);
  void EndHandshake(Share& share);
  void Evict(Share& share);
  bool Allows(const std::string& address) const { return !check_ || check_(address); }
  Part& PartOf(const Share& share) { return share.allowed_ ? allowed_ : refused_; }

  // Under lock_: the ask as the rules read it.
  Ask AskLocked(Part& part, Share& share, size_t count, Asking asking) const;
  // The rules' steps (the header's list, by number), each under lock_: true when the ask's bytes
  // fit once its victims were evicted; false when the step does not apply or cannot make room,
  // evicting none, but for step 4's last part (the addresses above the fair share, whose shares
  // evicted before they ran out stay evicted).
  bool StalledForComingLocked(Part& part, const Ask& ask, std::vector<Eviction>& evicted);   // 2
  bool UnsteadyForSteadyLocked(Part& part, const Ask& ask, std::vector<Eviction>& evicted);  // 3a
  bool QuietForLeaderLocked(Part& part, const Ask& ask, std::vector<Eviction>& evicted);     // 3b
  bool WithinFairShareLocked(Part& part, const Ask& ask, std::vector<Eviction>& evicted);    // 4
  bool ForHandshakeLocked(Part& part, const Ask& ask, std::vector<Eviction>& evicted);       // 5
  // Under lock_: the share holds `count` more bytes (of its handshake, when asked for one).
  void HoldLocked(Part& part, Share& share, size_t count, Asking asking);

  // Under lock_: the share comes to hold `bytes`, the accounting of its address and its place
  // among the address's shares with it; an unfinished handshake holds no more than the share.
  void ChangeLocked(Share& share, size_t bytes);
  // Under lock_: evicts shares of addresses holding more than `above` bytes (never of
  // `address`), the address holding the most first, until `count` more bytes fit; false when
  // they run out first (those evicted stay evicted).
  bool MakeRoomLocked(Part& part, size_t count, size_t above, const std::string& address,
                      std::vector<Eviction>& evicted);
  // Under lock_: the share MakeRoomLocked would evict next (null when none).
  static Share* LargestAboveLocked(const Part& part, size_t above, const std::string& address);
  // Under lock_: rule 5's unfinished handshakes ended for the ask's.
  bool EndOldestHandshakesLocked(Part& part, const Ask& ask, std::vector<Eviction>& evicted);
  // Under lock_: the request bytes of the address's shares (of its largest few) whose last bytes
  // came kKeepsComing or more before `now`, or never came.
  static size_t SilentRequestBytesLocked(const Part& part, const std::string& address,
                                         BytePace::Clock::time_point now);
  // Under lock_: rule 5's largest holders giving way to the ask's handshake.
  bool GiveWayToHandshakeLocked(Part& part, const Ask& ask, std::vector<Eviction>& evicted);
  void EvictLocked(Share& victim, std::vector<Eviction>& evicted);
  void Arrived(Share& share, size_t count);
  // Under lock_: whether the share's request fell more than `lag` behind the least rate at `now`
  // (with kStallWindow, it has stalled).
  static bool StalledLocked(const Share& share, BytePace::Clock::time_point now,
                            std::chrono::milliseconds lag = kStallWindow);
  // Under lock_: whether its request's last bytes came less than `span` before `now`.
  static bool CameWithinLocked(const Share& share, BytePace::Clock::time_point now,
                               std::chrono::milliseconds span);
  // Under lock_: whether its request keeps coming (the header's words).
  static bool KeepsComingLocked(const Share& share, BytePace::Clock::time_point now);
  // Under lock_: whether its request is steady (the header's words).
  static bool SteadyLocked(const Share& share, BytePace::Clock::time_point now);
  // Under lock_: whether the share is of the victims' kind (its row's `who`).
  static bool OfKindLocked(const Victims& victims, const Share& share,
                           BytePace::Clock::time_point now);
  // Under lock_: evicts the shares that `give_way` names for the ask (never the asker's own), the
  // one paid least first, until its bytes fit; false, evicting none, when the first of them (at
  // most kMostStalledEvicted looked at) would not make room.
  bool EvictPaidLeastLocked(Part& part, const Ask& ask, const GiveWay& give_way,
                            std::vector<Eviction>& evicted);
  // Under lock_: whether the memory given back since the last trim is to be trimmed now (by the
  // caller, outside the lock).
  bool TrimDueLocked();
  void TrimIf(bool due) const;

  const size_t limit_;
  const size_t least_rate_;
  const Now now_;
  Evictor evictor_;
  AddressCheck check_;
  ConnectionWave wave_;
  mutable std::mutex lock_;
  std::atomic<size_t> members_{0};  // changed under lock_, read without it
  uint64_t next_order_ = 0;
  size_t released_ = 0;  // bytes given back since the last trim
  std::chrono::steady_clock::time_point trimmed_;
  Part allowed_;
  Part refused_;
};
