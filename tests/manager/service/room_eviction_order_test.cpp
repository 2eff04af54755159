// The order in which waiting connections give way to a full room: refused clients first; then
// the lowest standing, an address's cheapest connection with its worth (bytes a second, a
// connection not read yet presumed worth kUnreadWorth, one that sent nothing past its grace
// nothing) shared by the connections the address holds; of equal standings the address holding
// more, then the one that sent nothing, then the one waiting longest. The address's text never
// decides.
#include "manager/core/service/room_eviction_order.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Sent = ServiceConnection::Sent;
using namespace std::chrono_literals;

struct Waiting {
  const char* address;
  Sent sent;
  size_t bytes;                   // on their way
  std::chrono::milliseconds ago;  // since the first of them; for one that sent nothing, since
                                  // its wait began
  bool allowed = true;
};

// Connections that have sent nothing, waiting `ago`.
Waiting Silent(const char* address, std::chrono::milliseconds ago) {
  return {address, Sent::kNothing, 0, ago};
}
// A request of `bytes` whose first byte came `ago`.
Waiting Request(const char* address, size_t bytes, std::chrono::milliseconds ago) {
  return {address, Sent::kRequest, bytes, ago};
}

struct OrderCase {
  const char* name;
  std::vector<Waiting> guests;  // on sockets 0, 1, 2 ...
  std::vector<int> order;       // the sockets that give way first, one after the other
};

const OrderCase kCases[] = {
    // One slow request per address fills the room; a new client ties with each address (1 = 1).
    {"OfEqualAddressesTheSlowestRequestGivesWayBeforeAConnectionNotReadYet",
     {Request("127.0.10.1", 20, 10s),  // 2 bytes a second
      Request("127.0.10.2", 5, 10s),   // 0.5
      Request("127.0.10.3", 10, 10s),  // 1
      Silent("127.0.0.3", 0ms)},       // just accepted
     {1, 2, 0, 3}},
    // The upload's address sorts after the attackers' or before them: either way it stays.
    {"AnUploadFromAnAddressSortingLastOutlastsSlowRequests",
     {Request("127.0.99.1", 3'000'000, 3s), Request("127.0.10.1", 25, 25s),
      Request("127.0.10.2", 1, 0ms)},
     {1, 2, 0}},
    {"AnUploadFromAnAddressSortingFirstOutlastsSlowRequests",
     {Request("127.0.0.3", 3'000'000, 3s), Request("127.0.10.1", 1, 0ms),
      Request("127.0.10.2", 25, 25s)},
     {2, 1, 0}},
    // A rate counts at least over half a second: a new slow request's first byte is no fast
    // request (2 bytes: 4 a second; 3: 6; 100 over 20 s: 5).
    {"ARequestsFirstBytesCountAsOverHalfASecond",
     {Request("10.0.0.1", 2, 0ms), Request("10.0.0.2", 3, 0ms), Request("10.0.0.3", 100, 20s)},
     {0, 2, 1}},
    // Of silent connections one per address, past their grace, the one waiting longest goes,
    // whether its address sorts first or last.
    {"OfSilentConnectionsTheOneWaitingLongestGoes",
     {Silent("10.0.0.2", 5s), Silent("10.0.0.9", 9s), Silent("10.0.0.1", 7s)},
     {1, 2, 0}},
    {"ANewConnectionIsPresumedFastOnlyUntilItsGracePasses",
     {Request("10.0.0.1", 5, 5s), Silent("10.0.0.2", 0ms), Silent("10.0.0.3", 2s)},
     {2, 0, 1}},
    {"ANewConnectionGivesWayToARequestFasterThanItIsPresumed",
     {Request("10.0.0.1", 300'000, 2s), Silent("10.0.0.2", 0ms)},
     {1, 0}},
    {"RefusedClientsGoFirstWhateverTheySent",
     {Silent("10.0.0.1", 5s),
      {"10.0.0.9", Sent::kRequest, 5'000'000, 1s, false},
      Request("10.0.0.2", 1, 10s),
      {"10.0.0.8", Sent::kNothing, 0, 0ms, false}},
     {3, 1, 0, 2}},
    // One address's connections, however fast, cannot keep another address's slower one out: an
    // address's worth is shared by what it holds.
    {"AnAddressHoldingManyStandsLowerHoweverFastItsConnections",
     {Request("10.0.0.1", 100, 1s), Request("10.0.0.1", 200, 1s), Request("10.0.0.1", 300, 1s),
      Request("10.0.0.2", 60, 1s)},
     // 10.0.0.1: 100 / 3, then 200 / 2, then 300; 10.0.0.2: 60.
     {0, 3, 1, 2}},
    // The client's new connection and its upload stand above the attackers' slow requests.
    {"AClientsUploadAndNewConnectionOutlastSlowRequestsOneAnAddress",
     {Request("127.0.99.1", 2'000'000, 2s), Silent("127.0.99.1", 0ms), Request("127.0.10.1", 3, 3s),
      Request("127.0.10.2", 9, 9s)},
     {3, 2, 1, 0}},
    {"OfEqualStandingsTheAddressHoldingMoreGoesFirst",
     {Silent("10.0.0.1", 2s), Silent("10.0.0.1", 3s), Silent("10.0.0.2", 9s)},
     {1, 2, 0}},
    // A refused request's rest being dropped (its answer went out) is worth nothing; it goes
    // after silent connections, then the slowest handshake before a faster one.
    {"DroppedRestsAndStalledHandshakesGoBeforeFasterOnes",
     {{"10.0.0.1", Sent::kNoRequest, 517, 0ms},
      Request("10.0.0.2", 4, 4s),
      {"10.0.0.3", Sent::kNoRequest, 0, 0ms},
      {"10.0.0.4", Sent::kNoRequest, 300, 4s},
      Silent("10.0.0.5", 2s)},
     {4, 2, 1, 3, 0}},
};

class RoomEvictionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RoomEvictionOrderTest, GivesWayInOrder) {
  const auto now = RoomEvictionOrder::Clock::now();
  RoomEvictionOrder order;
  int socket = 0;
  for (const Waiting& waiting : GetParam().guests) {
    order.Add(socket++,
              {waiting.allowed,
               waiting.address,
               {waiting.sent, waiting.bytes, now - waiting.ago, now - waiting.ago}},
              now);
  }
  std::vector<int> gave_way;
  for (int next = order.Next(now); next >= 0; next = order.Next(now)) {
    gave_way.push_back(next);
    order.Remove(next);
    ASSERT_LE(gave_way.size(), GetParam().guests.size()) << "a removed guest came back";
  }
  EXPECT_EQ(order.Count(), 0u);
  EXPECT_EQ(gave_way, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomEvictionOrderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomEvictionOrderTimeTest, ANewConnectionThatSendsNothingFallsBelowASlowRequestInTime) {
  const auto now = RoomEvictionOrder::Clock::now();
  RoomEvictionOrder order;
  order.Add(1, {true, "10.0.0.1", {Sent::kRequest, 3, now - 3s, now - 3s}}, now);
  order.Add(2, {true, "10.0.0.2", {Sent::kNothing, 0, {}, now}}, now);
  EXPECT_EQ(order.Next(now), 1);
  EXPECT_EQ(order.Next(now + RoomEvictionOrder::kUnreadGrace - 1ms), 1);
  EXPECT_EQ(order.Next(now + RoomEvictionOrder::kUnreadGrace), 2);
  // Lowered once, it leaves as any other.
  order.Remove(2);
  EXPECT_EQ(order.Next(now + 2s), 1);
  EXPECT_EQ(order.Count(), 1u);
}

// A service that lags may not read a new connection within its grace: one whose bytes wait in its
// socket is still taken as not read yet.
TEST(RoomEvictionOrderTimeTest, AConnectionWhoseBytesWaitUnreadIsNotTakenAsSilent) {
  const auto now = RoomEvictionOrder::Clock::now();
  const std::set<int> with_bytes = {1};
  RoomEvictionOrder order([&](int socket) { return with_bytes.count(socket) > 0; });
  const ServiceConnection::Progress past_grace{Sent::kNothing, 0, {}, now - 5s};
  order.Add(1, {true, "10.0.0.1", past_grace}, now);
  order.Add(2, {true, "10.0.0.2", {Sent::kRequest, 5, now - 5s, now - 5s}}, now);
  order.Add(3, {true, "10.0.0.3", past_grace}, now);
  EXPECT_EQ(order.Next(now), 3);
  order.Remove(3);
  EXPECT_EQ(order.Next(now), 2);
  order.Remove(2);
  EXPECT_EQ(order.Next(now), 1);
}

TEST(RoomEvictionOrderRemovalTest, AGuestThatLeftForAnotherReasonIsNoLongerCounted) {
  const auto now = RoomEvictionOrder::Clock::now();
  const auto silent = [&](std::chrono::milliseconds waited) {
    return ServiceConnection::Progress{Sent::kNothing, 0, {}, now - waited};
  };
  RoomEvictionOrder order;
  order.Add(1, {true, "10.0.0.1", silent(3s)}, now);
  order.Add(2, {true, "10.0.0.1", silent(2s)}, now);
  order.Add(3, {true, "10.0.0.2", silent(9s)}, now);
  EXPECT_EQ(order.Next(now), 1);  // its address holds more
  // Its bytes came (or its wait passed): 10.0.0.1 now holds as many as 10.0.0.2.
  order.Remove(1);
  order.Remove(1);  // a second time changes nothing
  EXPECT_EQ(order.Next(now), 3);
  order.Add(4, {true, "10.0.0.2", silent(0ms)}, now);  // not read yet
  EXPECT_EQ(order.Next(now), 3);
  EXPECT_EQ(order.Count(), 3u);
  order.Clear();
  EXPECT_EQ(order.Next(now), -1);
}

}  // namespace
