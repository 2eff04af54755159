// The order in which waiting connections give way to a full room: refused clients first; then
// the address whose cheapest connection's worth fades to the floor first (its last turn, or what
// its bytes paid for at the least rate, plus the grace), moved earlier by what the address holds;
// of equal standings the address holding more, then the one that sent nothing, then the one that
// came first. The address's text never decides.
//
// The shapes of attack (bursts, partial hellos, drips of several periods, stalled holders that
// drip, floods of newcomers) against the shapes of good clients run on a simulated clock, through
// the arrival meter as a service counts a connection's bytes, in a small room that the attackers
// keep full.
#include "manager/core/service/room_eviction_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Sent = ServiceConnection::Sent;
using Clock = RoomEvictionOrder::Clock;
using Progress = ServiceConnection::Progress;
using namespace std::chrono_literals;

// A moment on the simulated clock: its start is far from the clock's epoch.
const Clock::time_point kStart = Clock::time_point{} + 1000h;

// ---- The order at one moment ----

struct Waiting {
  const char* address;
  Progress progress;
  bool allowed = true;
};

// Sent nothing; its turn began `ago`.
Waiting Silent(const char* address, std::chrono::milliseconds ago) {
  return {address, {Sent::kNothing, 0, {}, {}, kStart - ago}};
}
// A request whose meter scored `score` at its last byte, `ago`, its bytes paying for what the
// score allows (as a burst's do); accepted just before its first.
Waiting Request(const char* address, double score, std::chrono::milliseconds ago) {
  const Clock::time_point last_byte = kStart - ago;
  return {
      address,
      {Sent::kRequest, score, last_byte, last_byte + ArrivalMeter::Bonus(score), last_byte - 1ms}};
}

struct OrderCase {
  const char* name;
  std::vector<Waiting> guests;  // on sockets 0, 1, 2 ...
  std::vector<int> order;       // the sockets that give way first, one after the other
};

const OrderCase kCases[] = {
    // One slow request per address fills the room; a new client ties with each address (1 = 1).
    {"OfEqualAddressesTheLongestSilentGivesWayFirstThenTheNewConnection",
     {Request("127.0.10.1", 3, 200ms), Request("127.0.10.2", 1, 900ms),
      Request("127.0.10.3", 2, 500ms), Silent("127.0.0.3", 0ms)},
     {1, 2, 0, 3}},
    // The upload's address sorts after the attackers' or before them: either way it stays.
    {"AnUploadFromAnAddressSortingLastOutlastsSlowRequests",
     {Request("127.0.99.1", 250'000, 5ms), Request("127.0.10.1", 1, 0ms),
      Request("127.0.10.2", 1, 300ms)},
     {2, 1, 0}},
    {"AnUploadFromAnAddressSortingFirstOutlastsSlowRequests",
     {Request("127.0.0.3", 250'000, 5ms), Request("127.0.10.1", 1, 300ms),
      Request("127.0.10.2", 1, 0ms)},
     {1, 2, 0}},
    // A request's first bytes or a small head earn nothing beyond the grace its bytes renew: it
    // stands with the connections accepted as its bytes came, not below them.
    {"ARequestsFirstBytesStandWithTheConnectionsAcceptedThen",
     {Silent("10.0.0.1", 10ms), Request("10.0.0.2", 200, 5ms), Silent("10.0.0.3", 0ms)},
     {0, 1, 2}},
    {"OfSilentConnectionsTheOneWhoseTurnBeganFirstGoes",
     {Silent("10.0.0.2", 5s), Silent("10.0.0.9", 9s), Silent("10.0.0.1", 7s)},
     {1, 2, 0}},
    // A burst then silence: 24 KB stand above newcomers for about a second past their grace,
    // then below.
    {"ABurstFadesBelowNewcomersWithinAboutASecond",
     {Request("10.0.0.1", 24'000, 1'200ms), Silent("10.0.0.2", 0ms), Silent("10.0.0.3", 2s),
      Request("10.0.0.4", 24'000, 0ms)},
     {2, 0, 1, 3}},
    {"RefusedClientsGoFirstWhateverTheySent",
     {Silent("10.0.0.1", 5s),
      {"10.0.0.9", {Sent::kRequest, 250'000, kStart, kStart + 1s, kStart}, false},
      Request("10.0.0.2", 1, 3s),
      {"10.0.0.8", {Sent::kNothing, 0, {}, {}, kStart}, false}},
     {3, 1, 0, 2}},
    // One address's connections cannot keep another address's slower one out: an address's score
    // is shared by what it holds, so that holding three it stands kDecay * ln 3 (0.11 s) earlier,
    // holding two 0.07 s.
    {"AnAddressHoldingManyStandsLower",
     {Request("10.0.0.1", 300, 0ms), Request("10.0.0.1", 300, 0ms), Request("10.0.0.1", 300, 0ms),
      Request("10.0.0.2", 1, 50ms)},
     {0, 1, 3, 2}},
    {"OfEqualStandingsTheAddressHoldingMoreGoesFirst",
     {Silent("10.0.0.1", 2s), Silent("10.0.0.1", 2s), Silent("10.0.0.2", 2s)},
     {0, 1, 2}},
    // A refused request's rest being dropped (its answer went out) goes first; a handshake's
    // bytes earn nothing beyond the grace, however many.
    {"DroppedRestsGoFirstAndHandshakesEarnOnlyTheirGrace",
     {{"10.0.0.1", {Sent::kNoRequest, 15'000, kStart - 100ms, kStart + 200ms, kStart - 100ms}},
      Request("10.0.0.2", 1, 50ms),
      {"10.0.0.3", {Sent::kNoRequest, 0, {}, {}, kStart}},
      Silent("10.0.0.5", 0ms)},
     {2, 0, 1, 3}},
};

class RoomEvictionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RoomEvictionOrderTest, GivesWayInOrder) {
  RoomEvictionOrder order;
  int socket = 0;
  for (const Waiting& waiting : GetParam().guests) {
    order.Add(socket++, {waiting.allowed, waiting.address, waiting.progress});
  }
  std::vector<int> gave_way;
  for (int next = order.Next(); next >= 0; next = order.Next()) {
    gave_way.push_back(next);
    order.Remove(next);
    ASSERT_LE(gave_way.size(), GetParam().guests.size()) << "a removed guest came back";
  }
  EXPECT_EQ(order.Count(), 0u);
  EXPECT_EQ(gave_way, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomEvictionOrderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a connection's bytes are worth, counted by the arrival meter as a service counts them:
// the moment its worth falls to the floor, from its last byte. A byte buys its share of the least
// rate (8,192 B/s), so a drip of single bytes, whatever its period, stands no higher than a client
// whose turn began as its last byte came, and a first byte late in the client's turn buys no
// renewed second; bytes that keep the rate stand with a newcomer; a burst buys a moment by its
// log; a handshake's bytes nothing past their last byte.
struct WorthCase {
  const char* name;
  Sent sent;
  size_t first_bytes;               // at `first_at` after the client's turn began
  size_t bytes;                     // then these every `every`, until 3 s
  std::chrono::milliseconds every;  // 0: none
  std::chrono::milliseconds low;    // the moment, from the last byte, at least
  std::chrono::milliseconds high;   // and at most
  std::chrono::milliseconds first_at = std::chrono::milliseconds(0);
};

const WorthCase kWorthCases[] = {
    {"ADripEveryTenthOfASecondBuysNothing", Sent::kRequest, 120, 1, 100ms, 0ms, 5ms},
    {"ADripEveryOnePointThreeSecondsBuysNothing", Sent::kRequest, 120, 1, 1300ms, 0ms, 5ms},
    {"AHelloDripBuysNothing", Sent::kNoRequest, 64, 1, 400ms, 0ms, 5ms},
    {"ABodyAtTheLeastRateStandsWithANewcomer", Sent::kRequest, 300, 82, 10ms, 980ms, 1'020ms},
    {"AnUploadAt1MBpsStandsAboveNewcomers", Sent::kRequest, 300, 10'000, 10ms, 1'400ms, 1'500ms},
    {"AStalledHolderDrippingFallsToItsLastByte", Sent::kRequest, 7'000'000, 1, 400ms, 0ms, 5ms},
    {"ABurstThenSilenceBuysItsLog", Sent::kRequest, 24'000, 0, 0ms, 1'300ms, 1'330ms},
    {"AHandshakeBurstBuysOnlyTheGrace", Sent::kNoRequest, 15'000, 0, 0ms, 1'000ms, 1'000ms},
    // Silent for most of its turn, then one byte just before its worth runs out: the turn's
    // second stands, the byte buys 0.12 ms of it, not a second of its own.
    {"AFirstByteLateInTheTurnBuysOnlyItsShare", Sent::kRequest, 1, 0, 0ms, 100ms, 101ms, 900ms},
    {"AHellosFirstByteLateInTheTurnBuysOnlyItsShare", Sent::kNoRequest, 1, 0, 0ms, 100ms, 101ms,
     900ms},
    // A head long after the turn stands as if its bytes had come at the least rate until then.
    {"AHeadLongAfterTheTurnStandsByItsBytes", Sent::kRequest, 300, 0, 0ms, 36ms, 37ms, 5s},
};

class ArrivalWorthTest : public ::testing::TestWithParam<WorthCase> {};

TEST_P(ArrivalWorthTest, AByteBuysWhatItIsWorth) {
  const WorthCase& worth = GetParam();
  ArrivalMeter meter(kStart);
  const Clock::time_point first = kStart + worth.first_at;
  meter.Count(worth.first_bytes, first);
  Clock::time_point last = first;
  if (worth.every > 0ms) {
    for (auto at = first + worth.every; at < first + 3s; at += worth.every) {
      meter.Count(worth.bytes, at);
      last = at;
    }
  }
  const double fades_at = RoomEvictionOrder::FadesAt(
      {worth.sent, meter.Score(), meter.LastByte(), meter.Paid(), meter.Turn()});
  const double from_last =
      fades_at - std::chrono::duration<double>(last.time_since_epoch()).count();
  EXPECT_GE(from_last, std::chrono::duration<double>(worth.low).count() - 1e-6);
  EXPECT_LE(from_last, std::chrono::duration<double>(worth.high).count() + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrivalWorthTest, ::testing::ValuesIn(kWorthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomEvictionOrderRemovalTest, AGuestThatLeftForAnotherReasonIsNoLongerCounted) {
  RoomEvictionOrder order;
  order.Add(1, {true, "10.0.0.1", Silent("", 2s).progress});
  order.Add(2, {true, "10.0.0.1", Silent("", 2s).progress});
  order.Add(3, {true, "10.0.0.2", Silent("", 2'050ms).progress});
  EXPECT_EQ(order.Next(), 1);  // its address holds more
  // Its bytes came (or its wait passed): 10.0.0.1 now holds as many as 10.0.0.2.
  order.Remove(1);
  order.Remove(1);  // a second time changes nothing
  EXPECT_EQ(order.Next(), 3);
  order.Add(4, {true, "10.0.0.2", Silent("", 0ms).progress});  // not read yet
  EXPECT_EQ(order.Next(), 3) << "10.0.0.2 holds two now, its cheapest standing lower";
  EXPECT_EQ(order.Count(), 3u);
  order.Clear();
  EXPECT_EQ(order.Next(), -1);
}

// A newcomer is taken only when the connection that would give way for it can without its client
// losing a request on its way: not one in its turn with nothing come before its moment (a second
// after its turn), nor a TLS flight's; a refused address's, a partial request's (answered that it
// had no room), and any whose moment has come do.
TEST(RoomEvictionOrderNewcomerTest, OnlyAConnectionThatCanMakesWayForANewcomer) {
  struct Case {
    const char* name;
    Waiting next;
    bool makes_way;
  };
  Waiting refused = Silent("10.9.0.1", 0ms);
  refused.allowed = false;
  Waiting flight = Request("10.0.0.7", 5'000, 100ms);
  flight.progress.sent = Sent::kNoRequest;
  const Case cases[] = {
      {"a newcomer in its first second", Silent("10.0.0.1", 300ms), false},
      {"a kept-alive client just answered", Silent("10.0.0.2", 0ms), false},
      {"a TLS flight just come", flight, false},
      {"a newcomer silent past its second", Silent("10.0.0.3", 1'100ms), true},
      {"a partial request", Request("10.0.0.4", 24'000, 0ms), true},
      {"a refused address's newcomer", refused, true},
  };
  for (const Case& c : cases) {
    RoomEvictionOrder order;
    EXPECT_FALSE(order.NextMakesWay(kStart)) << "an empty room";
    order.Add(1, {c.next.allowed, c.next.address, c.next.progress});
    EXPECT_EQ(order.NextMakesWay(kStart), c.makes_way) << c.name;
  }
}

// ---- Attacks against good clients, on a simulated clock ----

// How long each attack runs on the simulated clock.
constexpr auto kRunLength = std::chrono::milliseconds(4'000);

// What a connection does, `at` after its connect.
struct Step {
  enum Kind {
    kHandshakeBytes,  // bytes of a TLS handshake come
    kServerSpoke,     // the server's part of the handshake went out: the client's turn
    kHandshakeEnds,   // the handshake ended: the client's turn for its request
    kRequestBytes,    // bytes of a request come
    kAnswered,        // its answer went out: the client's turn for its next request
    kDone,            // its request is whole and leaves the room, or its client ends it
  };
  std::chrono::milliseconds at;
  Kind kind;
  size_t bytes = 0;
};
using Script = std::vector<Step>;

// A steady stream of a request's bytes from `from` to `until`, every `every`.
Script Stream(size_t bytes_a_second, std::chrono::milliseconds from,
              std::chrono::milliseconds until,
              std::chrono::milliseconds every = std::chrono::milliseconds(10)) {
  Script script;
  for (auto at = from; at < until; at += every) {
    script.push_back(
        {at, Step::kRequestBytes, static_cast<size_t>(bytes_a_second * every.count() / 1000)});
  }
  return script;
}

Script Then(Script script, const Script& more) {
  script.insert(script.end(), more.begin(), more.end());
  return script;
}

// A partial unit of `first` bytes (a hello's, a request head's), then one more byte of it every
// `every`: a drip, which never makes the unit whole.
Script Drip(Step::Kind kind, size_t first, std::chrono::milliseconds every) {
  Script script = {{0ms, kind, first}};
  for (auto at = every; at < kRunLength; at += every) script.push_back({at, kind, 1});
  return script;
}

// A TLS client whose every flight takes `turn` to come after the server's: its hello half a turn
// after the connect, then the rest of its handshake, then (TLS 1.2) its request one turn later.
Script TlsClient(bool tls12, std::chrono::milliseconds turn) {
  const auto hello = turn / 2;
  const auto finished = hello + turn;
  Script script = {{hello, Step::kHandshakeBytes, 517},
                   {hello, Step::kServerSpoke},
                   {finished, Step::kHandshakeBytes, 80}};
  if (tls12) script.push_back({finished, Step::kServerSpoke});
  script.push_back({finished, Step::kHandshakeEnds});
  const auto request = tls12 ? finished + turn : finished;
  return Then(script, {{request, Step::kRequestBytes, 300}, {request, Step::kDone}});
}

constexpr size_t kRoom = 100;

struct Attack {
  const char* name;
  size_t addresses;
  size_t connections_each;
  Script script;  // each connection's; reopened kReopen after it ends or gives way
  bool allowed = true;
  // A flood: new connections at this rate a second, each from the next address, never reopened.
  size_t flood_a_second = 0;
};

struct GoodClient {
  const char* name;
  Script script;  // from its connect, when the attack holds the room
};

// The attackers reopen each connection that ends: with 3 % more than the room holds, the room
// turns over about once a second (at the default room of 10,000, 10,000 new connections a
// second, each sending its burst).
constexpr auto kReopen = 40ms;
constexpr auto kRun = kRunLength;
constexpr auto kGoodStart = 1500ms;

const Attack kAttacks[] = {
    {"BurstOfAHandshakeThenSilence", kRoom * 103 / 100, 1, {{0ms, Step::kHandshakeBytes, 1024}}},
    {"BurstOfAWholeHelloThenSilence",
     kRoom * 103 / 100,
     1,
     {{0ms, Step::kHandshakeBytes, 1024}, {0ms, Step::kServerSpoke}}},
    {"PartialHellosTwentyAnAddress",
     kRoom * 103 / 100 / 20 + 1,
     20,
     {{0ms, Step::kHandshakeBytes, 15'000}}},
    {"BurstOfARequestHeadThenSilence", kRoom * 103 / 100, 1, {{0ms, Step::kRequestBytes, 256}}},
    {"BurstUnderTheBudgetThenSilence", kRoom * 103 / 100, 1, {{0ms, Step::kRequestBytes, 24'000}}},
    {"OneSlowRequestAnAddressAByteASecond", kRoom * 103 / 100, 1,
     [] {
       Script drip;
       for (auto at = 0ms; at < kRun; at += 1s) drip.push_back({at, Step::kRequestBytes, 1});
       return drip;
     }()},
    {"NewcomersFasterThanTheRoomASecond",
     kRoom * 103 / 100,
     1,
     {{1200ms, Step::kDone}},
     true,
     kRoom * 12 / 10},
    // Whole requests as fast as an upload: only the address check tells them from good clients.
    // (Every 50 ms: the simulation's cost is in its steps, and a refused one goes first anyway.)
    {"RefusedUploadsWithTheListOn", kRoom * 103 / 100, 1, Stream(1'000'000, 0ms, kRun, 50ms),
     false},
    // Drips: a partial unit, then a byte of it at a time, of several periods.
    {"HelloDripEvery100ms", kRoom * 103 / 100, 1, Drip(Step::kHandshakeBytes, 64, 100ms)},
    {"HelloDripEvery400ms", kRoom * 103 / 100, 1, Drip(Step::kHandshakeBytes, 64, 400ms)},
    {"HelloDripEvery1300ms", kRoom * 103 / 100, 1, Drip(Step::kHandshakeBytes, 64, 1300ms)},
    {"RequestHeadDripEvery100ms", kRoom * 103 / 100, 1, Drip(Step::kRequestBytes, 120, 100ms)},
    {"RequestHeadDripEvery360ms", kRoom * 103 / 100, 1, Drip(Step::kRequestBytes, 120, 360ms)},
    // Silent for 0.3 s, then one byte of a hello or a request's head, the room turned over in
    // about half a second: were the first byte to buy a second of its own, every attacker would
    // stand above a client 0.4 s into its turn.
    {"AByteOfAHelloLateInItsTurn", kRoom * 108 / 100, 1, {{300ms, Step::kHandshakeBytes, 1}}},
    {"AByteOfAHeadLateInItsTurn", kRoom * 108 / 100, 1, {{300ms, Step::kRequestBytes, 1}}},
    // Holders: as much of a body at once as the gathering budget leaves each address of 10,000
    // (64 KB), then a byte every 0.4 s to look alive.
    {"StalledHoldersDripping", kRoom * 103 / 100, 1,
     Then({{0ms, Step::kRequestBytes, 64'000}}, Drip(Step::kRequestBytes, 1, 400ms))},
};

const GoodClient kGoodClients[] = {
    {"OneWriteRequest", {{1ms, Step::kRequestBytes, 300}, {1ms, Step::kDone}}},
    {"Tls13ClientWith400msTurns", TlsClient(false, 400ms)},
    {"Tls12ClientWith400msTurns", TlsClient(true, 400ms)},
    {"RequestInTwoWrites20msApart",
     {{1ms, Step::kRequestBytes, 200}, {21ms, Step::kRequestBytes, 100}, {21ms, Step::kDone}}},
    {"Tls13ClientWith200msTurns", TlsClient(false, 200ms)},
    {"Tls12ClientWith200msTurns", TlsClient(true, 200ms)},
    {"RequestInTwoWrites200msApart",
     {{1ms, Step::kRequestBytes, 200}, {201ms, Step::kRequestBytes, 100}, {201ms, Step::kDone}}},
    {"RequestInTwoWrites400msApart",
     {{1ms, Step::kRequestBytes, 200}, {401ms, Step::kRequestBytes, 100}, {401ms, Step::kDone}}},
    {"UploadAt1MBps", Stream(1'000'000, 1ms, kRun - kGoodStart)},
    {"UploadAt200KBps", Stream(200'000, 1ms, kRun - kGoodStart)},
    // The least rate a request keeps its place by (ServiceRequestMinRate's default).
    {"UploadAt8KBps", Stream(8'200, 1ms, kRun - kGoodStart)},
    // A kept-alive client's next request 0.4 s after its answer.
    {"KeptAliveClientsNextRequest",
     {{1ms, Step::kRequestBytes, 300},
      {2ms, Step::kAnswered},
      {402ms, Step::kRequestBytes, 300},
      {402ms, Step::kDone}}},
};

// A room that holds kRoom connections and lets one give way, chosen by the order, when a park
// would hold more; the connections act by their scripts on a simulated clock.
class SimulatedRoom {
 public:
  struct Connection {
    std::string address;
    bool allowed;
    bool good;
    const Script* script;
    Clock::time_point connected;
    size_t next_step = 0;
    ArrivalMeter meter;
    Sent sent = Sent::kNothing;
  };

  // Opens a connection at `at`, which parks at once (accepted, not read yet).
  void Open(const std::string& address, bool allowed, bool good, const Script& script,
            Clock::time_point at) {
    const int socket = next_socket_++;
    connections_.emplace(socket,
                         Connection{address, allowed, good, &script, at, 0, ArrivalMeter(at)});
    Park(socket, at);
    if (connections_.count(socket) > 0) Schedule(socket);
  }

  // Runs every step due until `until`.
  void RunUntil(Clock::time_point until) {
    while (!due_.empty() && due_.begin()->first <= until) {
      const auto [at, socket] = *due_.begin();
      due_.erase(due_.begin());
      const auto found = connections_.find(socket);
      if (found == connections_.end()) continue;  // gave way meanwhile
      Connection& connection = found->second;
      const Step& step = (*connection.script)[connection.next_step++];
      if (step.kind == Step::kDone) {
        order_.Remove(socket);
        if (!connection.good && attacker_ended) attacker_ended(connection, at);
        connections_.erase(found);
        continue;
      }
      Act(connection, step, at);
      order_.Remove(socket);  // it left the room to be read, and comes back
      Park(socket, at);
      if (connections_.count(socket) > 0) Schedule(socket);
    }
  }

  // Told of each attacker connection that ends or gives way, with when.
  std::function<void(const Connection&, Clock::time_point)> attacker_ended;
  // The good connections that gave way, with when; how many attacker connections did.
  std::vector<std::string> good_gave_way;
  size_t attackers_gave_way = 0;

 private:
  static void Act(Connection& connection, const Step& step, Clock::time_point at) {
    switch (step.kind) {
      case Step::kHandshakeBytes:
        connection.sent = Sent::kNoRequest;
        connection.meter.Count(step.bytes, at);
        break;
      case Step::kServerSpoke:
        connection.meter.ClientsTurn(at);
        break;
      case Step::kHandshakeEnds:
      case Step::kAnswered:
        connection.sent = Sent::kNothing;
        connection.meter.AwaitNext(at);
        break;
      case Step::kRequestBytes:
        connection.sent = Sent::kRequest;
        connection.meter.Count(step.bytes, at);
        break;
      case Step::kDone:
        break;
    }
  }

  void Park(int socket, Clock::time_point at) {
    Connection& connection = connections_.at(socket);
    const Progress progress{connection.sent, connection.meter.Score(), connection.meter.LastByte(),
                            connection.meter.Paid(), connection.meter.Turn()};
    order_.Add(socket, {connection.allowed, connection.address, progress});
    if (order_.Count() <= kRoom) return;
    const int gives_way = order_.Next();
    order_.Remove(gives_way);
    const Connection& leaving = connections_.at(gives_way);
    if (leaving.good) {
      good_gave_way.push_back(leaving.address + " at " + std::to_string((at - kStart) / 1ms) +
                              " ms, before its step " + std::to_string(leaving.next_step));
    } else {
      ++attackers_gave_way;
      if (attacker_ended) attacker_ended(leaving, at);
    }
    connections_.erase(gives_way);
  }

  void Schedule(int socket) {
    const Connection& connection = connections_.at(socket);
    if (connection.next_step < connection.script->size()) {
      due_.emplace(connection.connected + (*connection.script)[connection.next_step].at, socket);
    }
  }

  RoomEvictionOrder order_;
  std::map<int, Connection> connections_;
  std::multimap<Clock::time_point, int> due_;
  int next_socket_ = 0;
};

struct AttackCase {
  const Attack* attack;
  const GoodClient* good;
};

std::vector<AttackCase> AllPairs() {
  std::vector<AttackCase> cases;
  for (const Attack& attack : kAttacks) {
    for (const GoodClient& good : kGoodClients) cases.push_back({&attack, &good});
  }
  return cases;
}

class AttackShapeTest : public ::testing::TestWithParam<AttackCase> {};

std::string AttackerAddress(size_t i) {
  return "127.0." + std::to_string(10 + i / 250) + "." + std::to_string(1 + i % 250);
}

// The attack holds the room before the good client comes; the good client's connection (and a
// second one from another address) never gives way, and the attack kept the room turning over.
TEST_P(AttackShapeTest, TheGoodClientNeverGivesWay) {
  const Attack& attack = *GetParam().attack;
  const GoodClient& good = *GetParam().good;
  SimulatedRoom room;
  std::multimap<Clock::time_point, std::string> reopening;
  const auto reopen = [&](const SimulatedRoom::Connection& connection, Clock::time_point at) {
    if (attack.flood_a_second == 0) reopening.emplace(at + kReopen, connection.address);
  };
  room.attacker_ended = reopen;
  for (size_t i = 0; i < attack.addresses; ++i) {
    for (size_t each = 0; each < attack.connections_each; ++each) {
      room.Open(AttackerAddress(i), attack.allowed, false, attack.script,
                kStart + std::chrono::milliseconds(i % 50));
    }
  }
  const std::vector<Clock::time_point> good_starts = {kStart + kGoodStart,
                                                      kStart + kGoodStart + 700ms};
  size_t flood_next = attack.addresses;
  size_t good_next = 0;
  for (auto now = kStart; now <= kStart + kRun; now += 1ms) {
    while (good_next < good_starts.size() && good_starts[good_next] <= now) {
      room.Open("127.0.0." + std::to_string(3 + good_next), true, true, good.script, now);
      ++good_next;
    }
    if (attack.flood_a_second > 0) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - kStart);
      const size_t due = static_cast<size_t>(elapsed.count()) * attack.flood_a_second / 1000;
      for (; flood_next < attack.addresses + due; ++flood_next) {
        room.Open(AttackerAddress(flood_next % 10'000), true, false, attack.script, now);
      }
    }
    while (!reopening.empty() && reopening.begin()->first <= now) {
      room.Open(reopening.begin()->second, attack.allowed, false, attack.script, now);
      reopening.erase(reopening.begin());
    }
    room.RunUntil(now);
  }
  EXPECT_TRUE(room.good_gave_way.empty())
      << "gave way: " << room.good_gave_way.size() << " of the good client's connections "
      << ::testing::PrintToString(room.good_gave_way);
  EXPECT_GT(room.attackers_gave_way, kRoom / 2) << "the attack did not hold the room";
}

INSTANTIATE_TEST_SUITE_P(Shapes, AttackShapeTest, ::testing::ValuesIn(AllPairs()),
                         [](const auto& info) {
                           return std::string(info.param.attack->name) + "_" +
                                  info.param.good->name;
                         });

}  // namespace
