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
// While the part has room, a share takes what it asks for. Otherwise, in this order, until the
// bytes fit (evicted shares' bytes leave at once; their connections are told, answered and
// closed, and take nothing more; victims are looked for among the first kMostStalledEvicted, and
// none is evicted unless those are enough):
// 1. A request that keeps coming or leads its address takes the room of stalled requests, the one
//    stalled longest first (of other addresses, unless it keeps coming): holders that sent much
//    once and then nothing do not keep an upload out.
// 2. A steady request takes the room of other addresses' requests that are not steady, the one
//    paid least first: bursts reopened faster than they stall would otherwise keep it out. A
//    leading request that is not steady takes that of other addresses' requests smaller than it
//    that fell kKeepsComing behind or went silent that long: its first gulps may pass its fair
//    share together, while bursts (which pay ahead) fall behind only once the budget turned over;
//    requests as large as it that have not stalled stay, so bursts of one size do not turn the
//    budget over among themselves.
// 3. An asker within its address's fair share takes the room of stalled requests of other
//    addresses first (the largest holder is often an upload that keeps coming, and stalled bursts
//    must not outlast it); then, when the share the fair share would evict next has not fallen
//    kKeepsComing behind, that of requests that did (that went silent, while the next one's bytes
//    still come; that are not steady, when the next one is steady); then the address holding the
//    most gives up its largest share (of equal addresses the one that began to hold last, of equal
//    shares the newest), then the next, while they hold more than the fair share. An asker whose
//    address would pass its fair share is the one that would go over: refused (a handshake goes
//    on to 4).
// 4. A TLS handshake (TakeHandshake), which costs a session's worth (more than the fair share once
//    many addresses hold bytes), still finding no room takes stalled requests' room, then ends
//    unfinished handshakes of its part (of the first few, the oldest of an address holding more
//    than that handshake, else the oldest), then makes the addresses holding the most give way
//    while they hold more than its own address holds in requests: a new client always gets in,
//    at the cost of stalled requests, then of unfinished handshakes, then of the largest holders.
//    A handshake reopened by a holder (its address holds requests silent for kKeepsComing) ends no
//    handshake of an address holding no more than that, so that holders reopened as they end do
//    not end a good client's lone handshake in its turn; what an address holds is counted here
//    without its requests that keep coming, so that a client's upload does not make its next
//    connection's handshake look like a holder's. Each handshake also has a deadline of its own.
// 5. Otherwise the share is refused: its request is answered unread, its handshake closed.
//    (A request that is whole in its connection's first read is then served at once by the
//    worker that read it rather than refused, outside the budget: connection_stream.h and
//    socket_connection.h. So a small request is not refused for its own address's upload.)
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

  // A share comes: its order of arrival.
  uint64_t Join();
  void Leave(Share& share);
  bool Take(Share& share, size_t count, bool handshake);
  void Give(Share& share, size_t count);
  void EndHandshake(Share& share);
  void Evict(Share& share);
  bool Allows(const std::string& address) const { return !check_ || check_(address); }
  Part& PartOf(const Share& share) { return share.allowed_ ? allowed_ : refused_; }

  // Under lock_: the share comes to hold `bytes`, the accounting of its address and its place
  // among the address's shares with it; an unfinished handshake holds no more than the share.
  void ChangeLocked(Share& share, size_t bytes);
  // Under lock_: evicts shares of addresses holding more than `above` bytes (never of
  // `address`), the address holding the most first, until `count` more bytes fit; false when no
  // such share is left.
  bool MakeRoomLocked(Part& part, size_t count, size_t above, const std::string& address,
                      std::vector<Eviction>& evicted);
  // Under lock_: the share MakeRoomLocked would evict next (null when none).
  static Share* LargestAboveLocked(const Part& part, size_t above, const std::string& address);
  // Under lock_: evicts unfinished handshakes of the part (never `share`'s), the oldest of an
  // address holding more than it first, else the oldest, until `count` more bytes fit; false,
  // evicting none, when even all of them would not make room. While `share`'s address holds
  // requests gone silent, only handshakes of addresses holding more than those are ended, of the
  // first few looked at. What an address holds is counted here without its requests that keep
  // coming (KeepsComingLocked, their last bytes within kKeepsComing).
  bool EndOldestHandshakesLocked(Part& part, size_t count, const Share& share,
                                 BytePace::Clock::time_point now, std::vector<Eviction>& evicted);
  // Under lock_: the request bytes of the address's shares (of its largest few) whose last bytes
  // came kKeepsComing or more before `now`, or never came.
  static size_t SilentRequestBytesLocked(const Part& part, const std::string& address,
                                         BytePace::Clock::time_point now);
  // Under lock_: makes room for the handshake of `share` from the addresses holding more than
  // its address holds apart from unfinished handshakes (never from its own), the address holding
  // the most first; false, evicting none, when even all they hold would not make room.
  bool GiveWayToHandshakeLocked(Part& part, size_t count, const Share& share,
                                std::vector<Eviction>& evicted);
  void EvictLocked(Share& victim, std::vector<Eviction>& evicted);
  void Arrived(Share& share, size_t count);
  // Under lock_: whether the share's request fell more than `lag` behind the least rate at `now`
  // (with kStallWindow, it has stalled).
  static bool StalledLocked(const Share& share, BytePace::Clock::time_point now,
                            std::chrono::milliseconds lag = kStallWindow);
  // Under lock_: whether its request's last bytes came less than `span` before `now`.
  static bool CameWithinLocked(const Share& share, BytePace::Clock::time_point now,
                               std::chrono::milliseconds span);
  // Under lock_: whether its request has kept coming for at least kKeepsComing and not stalled.
  static bool KeepsComingLocked(const Share& share, BytePace::Clock::time_point now);
  // Under lock_: whether its request has kept coming for at least kSteady, fell no more than
  // kKeepsComing behind and its last bytes came within kStallWindow (a burst whose bytes paid a
  // second ahead is silent by then, not steady; an upload that a busy service reads in gulps a
  // quarter of a second apart is not).
  static bool SteadyLocked(const Share& share, BytePace::Clock::time_point now);
  // The shares an ask for room may evict, the one paid least first.
  enum class Victims {
    kStalled,   // those that fell more than kStallWindow behind
    kBehind,    // those that fell more than kKeepsComing behind, unless they hold little
    kUnsteady,  // those that are not steady (SteadyLocked), unless they hold little
    kQuiet,     // those that fell kKeepsComing behind or went silent that long, unless they hold
                // little
  };
  // Under lock_: evicts shares of the part of the kind given (never `share`, nor with
  // spare_own_address those of its address), the one paid least first, until `count` more bytes
  // fit; false, evicting none, when the first of them (at most kMostStalledEvicted looked at)
  // would not make room.
  bool EvictPaidLeastLocked(Part& part, size_t count, const Share& share, Victims kind,
                            bool spare_own_address, BytePace::Clock::time_point now,
                            std::vector<Eviction>& evicted, size_t smaller_than = SIZE_MAX);
  bool EvictStalledLocked(Part& part, size_t count, const Share& share, bool spare_own_address,
                          BytePace::Clock::time_point now, std::vector<Eviction>& evicted);
  // Under lock_: when the share the fair share would evict next (of an address above `above`)
  // has not fallen kKeepsComing behind, makes room for `share` from other addresses' shares that
  // did (or, while its bytes still come, that went silent that long), or, when it is steady, from
  // those that are not; false, evicting none, otherwise.
  bool SpareKeptComingLocked(Part& part, size_t count, size_t above, const Share& share,
                             BytePace::Clock::time_point now, std::vector<Eviction>& evicted);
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
