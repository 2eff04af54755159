// The order in which waiting connections give way to a full room: refused clients first, then
// those that sent nothing, then those whose bytes are no request, and a request on its way last,
// whatever its time-out; within each, the address holding the most, then the nearest time-out;
// but an allowed connection without a request keeps its place against an address holding more
// connections than its own address holds.
#include "manager/core/service/room_eviction_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Sent = ServiceConnection::Sent;
using namespace std::chrono_literals;

struct Waiting {
  Sent sent;
  bool allowed;
  const char* address;
  std::chrono::milliseconds left;  // of its wait
};

struct OrderCase {
  const char* name;
  std::vector<Waiting> guests;  // on sockets 0, 1, 2 ...
  std::vector<int> order;       // the sockets that give way first, one after the other
};

const OrderCase kCases[] = {
    {"ARequestOnItsWayGoesLastHoweverNearItsTimeOut",
     {{Sent::kRequest, true, "10.0.0.3", 1ms},
      {Sent::kNothing, true, "10.0.0.3", 30s},
      {Sent::kNoRequest, true, "10.0.0.3", 5s}},
     {1, 2, 0}},
    {"RefusedClientsGoFirstWhateverTheySent",
     {{Sent::kNothing, true, "10.0.0.1", 1ms},
      {Sent::kNothing, false, "10.0.0.9", 30s},
      {Sent::kRequest, true, "10.0.0.1", 1ms},
      {Sent::kRequest, false, "10.0.0.9", 30s},
      {Sent::kNoRequest, false, "10.0.0.9", 30s}},
     {1, 4, 3, 0, 2}},
    {"TheAddressHoldingTheMostGoesFirstItsNearestTimeOutFirst",
     {{Sent::kNothing, true, "10.0.0.1", 1ms},
      {Sent::kNothing, true, "10.0.0.2", 20s},
      {Sent::kNothing, true, "10.0.0.2", 10s},
      {Sent::kNothing, true, "10.0.0.2", 30s},
      {Sent::kNothing, true, "10.0.0.3", 2ms}},
     // 10.0.0.2 holds three, then still the most.
     {2, 1}},
    {"AnAddressCountsItsConnectionsOfOneKindOnly",
     // 10.0.0.1 holds a request and one silent connection; 10.0.0.2 two silent ones.
     {{Sent::kRequest, true, "10.0.0.1", 1s},
      {Sent::kNothing, true, "10.0.0.1", 1ms},
      {Sent::kNothing, true, "10.0.0.2", 20s},
      {Sent::kNothing, true, "10.0.0.2", 30s}},
     {2}},
    // An allowed connection without a request keeps its place against an address holding more
    // connections than its own: that address's connection that goes first of its own goes.
    {"ACrowdedAddressesRequestsMakeWayDownToWhatTheClientsAddressHolds",
     {{Sent::kRequest, true, "10.0.0.3", 1ms},
      {Sent::kRequest, true, "10.0.0.1", 3s},
      {Sent::kRequest, true, "10.0.0.1", 2s},
      {Sent::kRequest, true, "10.0.0.1", 4s},
      {Sent::kNothing, true, "10.0.0.2", 30s}},
     {2, 1, 4}},
    {"AClientOfAnAddressHoldingAsManyGivesWayItself",
     {{Sent::kRequest, true, "10.0.0.3", 1ms},
      {Sent::kRequest, true, "10.0.0.1", 3s},
      {Sent::kNoRequest, true, "10.0.0.2", 30s}},
     {2}},
    {"AConnectionOfTheCrowdedAddressGivesWayItself",
     {{Sent::kRequest, true, "10.0.0.1", 3s},
      {Sent::kRequest, true, "10.0.0.1", 2s},
      {Sent::kNothing, true, "10.0.0.1", 30s}},
     {2}},
    {"ARefusedClientNeverTakesARequestsPlace",
     {{Sent::kRequest, true, "10.0.0.1", 3s},
      {Sent::kRequest, true, "10.0.0.1", 2s},
      {Sent::kNothing, false, "10.0.0.9", 30s}},
     {2}},
    {"ACrowdedAddressGivesWayWithItsCheapestFirst",
     // 10.0.0.1 holds a handshake and two requests: its handshake goes, not the newcomer.
     {{Sent::kRequest, true, "10.0.0.1", 1s},
      {Sent::kRequest, true, "10.0.0.1", 2s},
      {Sent::kNoRequest, true, "10.0.0.1", 3s},
      {Sent::kNothing, true, "10.0.0.2", 30s}},
     {2, 0, 3}},
    {"TheCountIsOfTheAddressThatWouldGiveWay",
     // 10.0.0.4 holds two silent connections, as many as 10.0.0.1 holds requests: its own go
     // first; then 10.0.0.2 and 10.0.0.4 hold one each, and a request of 10.0.0.1 goes.
     {{Sent::kRequest, true, "10.0.0.1", 3s},
      {Sent::kRequest, true, "10.0.0.1", 2s},
      {Sent::kNothing, true, "10.0.0.4", 1s},
      {Sent::kNothing, true, "10.0.0.4", 30s},
      {Sent::kNothing, true, "10.0.0.2", 30s}},
     {2, 1}},
};

class RoomEvictionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RoomEvictionOrderTest, GivesWayInOrder) {
  const auto now = RoomEvictionOrder::Clock::now();
  RoomEvictionOrder order;
  int socket = 0;
  for (const Waiting& waiting : GetParam().guests) {
    order.Add(socket++, {waiting.sent, waiting.allowed, waiting.address, now + waiting.left});
  }
  std::vector<int> gave_way;
  for (int next = order.Next(); next >= 0; next = order.Next()) {
    gave_way.push_back(next);
    order.Remove(next);
    ASSERT_LE(gave_way.size(), GetParam().guests.size()) << "a removed guest came back";
  }
  EXPECT_EQ(order.Count(), 0u);
  gave_way.resize(GetParam().order.size());
  EXPECT_EQ(gave_way, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomEvictionOrderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomEvictionOrderRemovalTest, AGuestThatLeftForAnotherReasonIsNoLongerCounted) {
  const auto now = RoomEvictionOrder::Clock::now();
  RoomEvictionOrder order;
  order.Add(1, {Sent::kNothing, true, "10.0.0.1", now + 1s});
  order.Add(2, {Sent::kNothing, true, "10.0.0.1", now + 2s});
  order.Add(3, {Sent::kNothing, true, "10.0.0.2", now + 1ms});
  // Its bytes came (or its wait passed): 10.0.0.1 now holds as many as 10.0.0.2.
  order.Remove(1);
  order.Remove(1);  // a second time changes nothing
  order.Add(4, {Sent::kNothing, true, "10.0.0.2", now + 3s});
  EXPECT_EQ(order.Next(), 3);
  EXPECT_EQ(order.Count(), 3u);
  order.Clear();
  EXPECT_EQ(order.Next(), -1);
}

}  // namespace
