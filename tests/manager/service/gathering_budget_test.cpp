// The gathering budget shares its bytes fairly among client addresses: past the limit the asker
// whose address holds its share is refused, and an address below its share makes room from the
// address holding the most, its largest share first (of equal ones the newest). Addresses that
// the address check refuses gather only in their own small part; a handshake short of room takes
// that of stalled requests, else ends the oldest unfinished one (never, from an address whose
// request went silent, a lone one of an address holding less), else the addresses holding the
// most give way; an IPv6 client counts
// by its /64. Requests that stalled give way first: a budget kept full by bursts that stalled,
// beside an upload that keeps coming at the least rate, makes room for each new burst within its
// fair share from the stalled ones, the one stalled longest first, never from the upload. An
// upload that has kept coming for a second takes, and keeps, the room of requests that are not
// steady, bursts fallen a little behind first; once only steady or small requests are left, the
// fair share still bounds it. An asker above its share, of an address whose other requests hold
// more, makes no stalled share give way unless its own request keeps coming.
#include "manager/core/service/gathering_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "manager/core/service/socket_address.h"

namespace {

using namespace std::chrono_literals;

class GatheringBudgetTest : public ::testing::Test {
 protected:
  // The budget reads the pace of requests on the test's clock (now_), which moves only when a
  // test moves it.
  explicit GatheringBudgetTest(size_t limit = 1000, size_t least_rate = 8'192)
      : budget_(limit, least_rate, [this] { return now_; }) {
    budget_.SetEvictor(
        [this](const ServiceConnection*, int socket) { evicted_.push_back(socket); });
  }
  // A share of `address` whose socket stands for it in the evictions told.
  GatheringBudget::Share& Join(const std::string& address) {
    const int socket = static_cast<int>(shares_.size());
    shares_.push_back(std::make_unique<GatheringBudget::Share>(budget_, address, nullptr, socket));
    return *shares_.back();
  }

  BytePace::Clock::time_point now_ = BytePace::Clock::time_point() + 1h;
  GatheringBudget budget_;
  std::vector<int> evicted_;
  std::vector<std::unique_ptr<GatheringBudget::Share>> shares_;
};

TEST_F(GatheringBudgetTest, WhileThereIsRoomEveryShareTakesAndGivesBack) {
  GatheringBudget::Share& a = Join("10.0.0.1");
  GatheringBudget::Share& b = Join("10.0.0.2");
  EXPECT_TRUE(a.Take(900));
  EXPECT_TRUE(b.Take(100));
  EXPECT_EQ(budget_.Held(), 1000u);
  a.Give(400);
  b.GiveAll();
  EXPECT_EQ(a.Held(), 500u);
  EXPECT_EQ(budget_.Held(), 500u);
  EXPECT_EQ(budget_.Members(), 2u);
  shares_.clear();
  EXPECT_EQ(budget_.Held(), 0u);
  EXPECT_EQ(budget_.Members(), 0u);
  EXPECT_TRUE(evicted_.empty());
}

TEST_F(GatheringBudgetTest, PastTheLimitTheAddressHoldingItsShareIsRefused) {
  GatheringBudget::Share& first = Join("10.0.0.1");
  GatheringBudget::Share& second = Join("10.0.0.1");
  ASSERT_TRUE(first.Take(800));
  ASSERT_TRUE(second.Take(150));
  // One address: its share is the whole budget, which it holds.
  EXPECT_FALSE(second.Take(100));
  EXPECT_EQ(second.Held(), 150u);
  // Two addresses: 500 each; the second address holds 400 and may take 100 more, from the first
  // address's largest share.
  GatheringBudget::Share& other = Join("10.0.0.2");
  ASSERT_TRUE(other.Take(400));  // 950 + 400 > 1000: room made
  EXPECT_EQ(evicted_, std::vector<int>{0});
  EXPECT_TRUE(first.Evicted());
  EXPECT_FALSE(first.Take(1));
  first.Give(800);  // nothing left to give
  EXPECT_EQ(budget_.Held(), 550u);
  EXPECT_TRUE(other.Take(100));
  EXPECT_FALSE(other.Take(400)) << "its address holds its share, 500, of a full budget";
}

// Of addresses holding as many bytes, the one that began to hold last makes room, whichever of
// their texts sorts last.
TEST_F(GatheringBudgetTest, OfAddressesHoldingAsManyTheNewestHolderMakesRoom) {
  GatheringBudget::Share& earlier = Join("10.0.0.9");
  GatheringBudget::Share& later = Join("10.0.0.10");
  ASSERT_TRUE(earlier.Take(400));
  ASSERT_TRUE(later.Take(400));
  ASSERT_TRUE(Join("10.0.0.3").Take(300));
  EXPECT_EQ(evicted_, std::vector<int>{1});
  EXPECT_EQ(earlier.Held(), 400u);
}

TEST_F(GatheringBudgetTest, RoomIsMadeFromTheLargestHolderLargestAndNewestFirst) {
  GatheringBudget::Share& small = Join("10.0.0.1");
  GatheringBudget::Share& older = Join("10.0.0.1");
  GatheringBudget::Share& newer = Join("10.0.0.1");
  GatheringBudget::Share& modest = Join("10.0.0.2");
  ASSERT_TRUE(small.Take(100));
  ASSERT_TRUE(older.Take(300));
  ASSERT_TRUE(newer.Take(300));
  ASSERT_TRUE(modest.Take(300));
  // A third address (share 333): the first address (700) gives its newest largest share, then
  // the one of the same size.
  GatheringBudget::Share& third = Join("10.0.0.3");
  ASSERT_TRUE(third.Take(200));
  EXPECT_EQ(evicted_, std::vector<int>{2});
  ASSERT_TRUE(third.Take(120));
  EXPECT_EQ(evicted_, (std::vector<int>{2, 1}));
  EXPECT_FALSE(small.Evicted());
  EXPECT_FALSE(modest.Evicted()) << "an address holding less than its share keeps it";
  EXPECT_EQ(budget_.Held(), 100u + 300 + 320);
}

// With the address check set, the refused addresses gather in a sixteenth of the budget (here
// 100 of 1,600) and the allowed ones in the rest: however much the refused hold, an allowed
// client takes all of its part, and neither part evicts from the other.
TEST(GatheringBudgetPartsTest, RefusedAddressesGatherOnlyInTheirOwnPart) {
  GatheringBudget budget(1600);
  std::vector<int> evicted;
  budget.SetEvictor([&](const ServiceConnection*, int socket) { evicted.push_back(socket); });
  budget.SetAddressCheck([](const std::string& address) { return address == "10.0.0.1"; });
  GatheringBudget::Share refused_a(budget, "10.9.0.1", nullptr, 1);
  GatheringBudget::Share refused_b(budget, "10.9.0.2", nullptr, 2);
  GatheringBudget::Share allowed(budget, "10.0.0.1", nullptr, 3);
  EXPECT_FALSE(refused_a.Allowed());
  EXPECT_TRUE(allowed.Allowed());
  EXPECT_TRUE(refused_a.Take(60));
  EXPECT_FALSE(refused_a.Take(41)) << "past the refused part, its address holding its share";
  EXPECT_TRUE(refused_b.Take(40));
  EXPECT_FALSE(refused_b.Take(20)) << "its share of the part is 50: no room is made for it";
  EXPECT_TRUE(allowed.Take(1500));
  EXPECT_FALSE(allowed.Take(1)) << "the allowed part is full; the refused part is not its";
  EXPECT_TRUE(evicted.empty());
  EXPECT_EQ(budget.Held(), 1600u);
  // A second refused address below its share makes room within the part alone.
  GatheringBudget::Share refused_c(budget, "10.9.0.3", nullptr, 4);
  EXPECT_TRUE(refused_c.Take(30));
  EXPECT_EQ(evicted, std::vector<int>{1});
  EXPECT_FALSE(allowed.Evicted());
}

// The one rule of a request served at once for both services: what one gathering read, begun with
// nothing of the request held, within 16 KB, of an allowed client whose share was not evicted.
TEST(GatheringBudgetServedAtOnceTest, OnlyAFirstGatheringWithin16KbOfAnAllowedClient) {
  GatheringBudget budget(1000);
  budget.SetAddressCheck([](const std::string& address) { return address != "10.9.0.1"; });
  GatheringBudget::Share allowed(budget, "10.0.0.1", nullptr, 1);
  GatheringBudget::Share refused(budget, "10.9.0.1", nullptr, 2);
  GatheringBudget::Share evicted(budget, "10.0.0.2", nullptr, 3);
  evicted.Evict();
  constexpr size_t kMost = GatheringBudget::kServedAtOnceBytes;
  EXPECT_EQ(kMost, 16'384u);
  EXPECT_TRUE(allowed.ServesAtOnce({.held_before = 0, .read = kMost}));
  EXPECT_FALSE(allowed.ServesAtOnce({.held_before = 0, .read = kMost + 1})) << "past 16 KB";
  EXPECT_FALSE(allowed.ServesAtOnce({.held_before = 10, .read = 100})) << "not its first";
  EXPECT_FALSE(refused.ServesAtOnce({.held_before = 0, .read = 100})) << "a refused client";
  EXPECT_FALSE(evicted.ServesAtOnce({.held_before = 0, .read = 100})) << "an evicted share";
}

// A handshake that finds no room ends the oldest unfinished handshake of its part (of any
// address, as often as needed) rather than being refused; a finished handshake gives its bytes
// back and is no longer ended for another; request bytes are never ended for a handshake.
TEST_F(GatheringBudgetTest, AHandshakeShortOfRoomEndsTheOldestUnfinishedOne) {
  std::vector<GatheringBudget::Share*> handshakes;
  for (int i = 0; i < 4; ++i) {
    handshakes.push_back(&Join("10.0.1." + std::to_string(i)));
    ASSERT_TRUE(handshakes.back()->TakeHandshake(200));
  }
  handshakes[0]->EndHandshake();
  EXPECT_EQ(handshakes[0]->Held(), 0u);
  ASSERT_TRUE(handshakes[0]->Take(100));  // its request's bytes
  ASSERT_TRUE(handshakes[1]->Take(10));   // a handshake's records beside its session
  // 710 held: two newcomers of 200 each; the second ends the oldest unfinished, the second.
  GatheringBudget::Share& first = Join("10.0.2.1");
  GatheringBudget::Share& second = Join("10.0.2.2");
  ASSERT_TRUE(first.TakeHandshake(200));
  EXPECT_TRUE(evicted_.empty());
  ASSERT_TRUE(second.TakeHandshake(200));
  EXPECT_EQ(evicted_, std::vector<int>{1});
  EXPECT_EQ(budget_.Held(), 900u);
  // One of 301 ends the next two oldest.
  GatheringBudget::Share& large = Join("10.0.2.3");
  ASSERT_TRUE(large.TakeHandshake(301));
  EXPECT_EQ(evicted_, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(handshakes[0]->Evicted());
  EXPECT_EQ(budget_.Held(), 801u);
  // A second connection of the address holding the request's bytes (100): neither ending every
  // other handshake nor the addresses holding more than 100 giving up all (701) makes room for
  // one of 901: it is refused, and no handshake is ended.
  GatheringBudget::Share& greedy = Join("10.0.1.0");
  EXPECT_FALSE(greedy.TakeHandshake(901));
  EXPECT_EQ(evicted_, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(greedy.TakeHandshake(199));
}

// Connections that finished their handshakes and gather requests hold the budget, five
// addresses each a little less than its share (198 of 200). A handshake (10 for its hello, then
// 200 for its session) is more than the share among six (166): the fair share alone would
// refuse it, and there is no unfinished handshake to end. The addresses holding the most give
// way instead (of equal ones the last in order), one after another until it fits. An address
// that holds as much in requests as any other gets no room made, and no one is evicted for it.
TEST_F(GatheringBudgetTest, AHandshakeAboveTheFairShareMakesTheAddressesHoldingTheMostGiveWay) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Join("10.0.0." + std::to_string(i)).Take(198));
  GatheringBudget::Share& client = Join("10.0.1.1");
  ASSERT_TRUE(client.TakeHandshake(10));
  ASSERT_TRUE(client.TakeHandshake(200));
  EXPECT_EQ(evicted_, (std::vector<int>{4, 3}));
  EXPECT_EQ(budget_.Held(), 3u * 198 + 210);
  // Its handshake done, its request takes what it needs of the room.
  client.EndHandshake();
  EXPECT_TRUE(client.Take(100));
  ASSERT_TRUE(Join("10.0.2.1").Take(198));
  ASSERT_TRUE(Join("10.0.2.2").Take(100));
  ASSERT_EQ(budget_.Held(), 992u);
  GatheringBudget::Share& holder = Join("10.0.0.0");
  EXPECT_FALSE(holder.TakeHandshake(200));
  EXPECT_EQ(evicted_, (std::vector<int>{4, 3}));
  EXPECT_EQ(budget_.Held(), 992u);
}

TEST(AddressGroupTest, IPv6ClientsCountByTheirSlash64) {
  struct Case {
    const char* address;
    const char* group;
  };
  for (const Case& c : {Case{"127.0.0.2", "127.0.0.2"}, Case{"::ffff:10.0.0.5", "10.0.0.5"},
                        Case{"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
                        Case{"2001:db8:1:2::1", "2001:db8:1:2::/64"}, Case{"::1", "::/64"},
                        Case{"fe80::1:2:3:4", "fe80::/64"}, Case{"", ""}}) {
    EXPECT_EQ(AddressGroup(c.address), c.group) << c.address;
  }
  // Two addresses of one /64 share one fair share of the budget.
  GatheringBudget budget(1000);
  GatheringBudget::Share a(budget, "2001:db8::1", nullptr, 1);
  GatheringBudget::Share b(budget, "2001:db8::2", nullptr, 2);
  GatheringBudget::Share other(budget, "2001:db8:0:1::1", nullptr, 3);
  ASSERT_TRUE(a.Take(500));
  ASSERT_TRUE(b.Take(400));
  EXPECT_EQ(a.Address(), b.Address());
  EXPECT_FALSE(b.Take(200)) << "the /64 holds its share";
  EXPECT_TRUE(other.Take(200));
  EXPECT_TRUE(a.Evicted()) << "the /64 above its share gives its largest";
}

// Bytes a second a request keeps coming at: here 10 bytes buy 100 ms.
constexpr size_t kLeastRate = 100;

// Requests that stalled give way before one that keeps coming, on the test's clock.
class GatheringBudgetStallTest : public GatheringBudgetTest {
 protected:
  GatheringBudgetStallTest() : GatheringBudgetTest(1000, kLeastRate) {}
  // `count` bytes of the share's request come now, taken as the service takes them.
  bool Comes(GatheringBudget::Share& share, size_t count) {
    if (!share.Take(count)) return false;
    share.Arrived(count);
    return true;
  }
};

TEST_F(GatheringBudgetStallTest, NewBurstsTakeTheRoomOfStalledOnesNeverOfAnUploadThatKeepsComing) {
  // Six bursts of 100 bytes from six addresses, then nothing: a second's worth, stalled once it
  // is more than a second behind.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(Comes(Join("10.0.1." + std::to_string(i)), 100));
  // An upload at the least rate, 10 bytes every 100 ms, for three seconds: 310 bytes, above the
  // fair share of seven addresses (142).
  GatheringBudget::Share& upload = Join("10.0.0.1");
  ASSERT_TRUE(Comes(upload, 10));
  for (int step = 0; step < 30; ++step) {
    now_ += 100ms;
    ASSERT_TRUE(Comes(upload, 10)) << step;
  }
  ASSERT_EQ(budget_.Held(), 910u);
  // New bursts within their fair share: each takes the room of a stalled burst, the one stalled
  // longest (of equal ones the first) first.
  std::vector<int> expected;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(Comes(Join("10.0.2." + std::to_string(i)), 100)) << i;
    expected.push_back(i);
    EXPECT_EQ(evicted_, expected);
  }
  EXPECT_FALSE(upload.Evicted());
  // No stalled share is left: the upload, above the fair share (1000 / 8 = 125) but steady, keeps
  // its room while a burst that is not steady can give way, the first new one.
  ASSERT_TRUE(Comes(Join("10.0.3.1"), 100));
  expected.push_back(7);
  EXPECT_EQ(evicted_, expected);
  EXPECT_FALSE(upload.Evicted());
  EXPECT_EQ(budget_.Held(), 910u);
}

// The stalled share that gives way is the one stalled longest, of any address but the asker's.
TEST_F(GatheringBudgetStallTest, TheShareStalledLongestOfAnotherAddressGivesWayFirst) {
  GatheringBudget::Share& own = Join("10.0.0.1");
  ASSERT_TRUE(Comes(own, 100));
  now_ += 100ms;
  GatheringBudget::Share& earlier = Join("10.0.0.2");
  ASSERT_TRUE(Comes(earlier, 200));
  now_ += 100ms;
  GatheringBudget::Share& later = Join("10.0.0.3");
  ASSERT_TRUE(Comes(later, 100));
  // The largest holder, the first to give way by the fair share: 500 bytes of a burst.
  GatheringBudget::Share& largest = Join("10.0.0.4");
  ASSERT_TRUE(Comes(largest, 500));
  now_ += 3s;  // all four have stalled
  GatheringBudget::Share& asker = Join("10.0.0.1");
  ASSERT_TRUE(Comes(asker, 150));
  EXPECT_EQ(evicted_, std::vector<int>{1}) << "not its own address's, nor the largest holder";
  EXPECT_FALSE(own.Evicted());
  EXPECT_FALSE(largest.Evicted());
  EXPECT_FALSE(later.Evicted());
}

// Bursts above their fair share from an address's many connections do not turn the budget over
// among themselves: such an asker above its share makes a stalled share give way only once its
// request has kept coming. An address's one large request (an upload in its first moments) takes
// the room of stalled shares at once.
TEST_F(GatheringBudgetStallTest, AnAskerAboveItsShareEvictsNoStalledShareUnlessItKeepsComing) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Comes(Join("10.0.1." + std::to_string(i)), 150));
  ASSERT_TRUE(Comes(Join("10.0.0.1"), 250));
  now_ += 3s;  // all five have stalled
  GatheringBudget::Share& asker = Join("10.0.0.1");
  ASSERT_TRUE(Comes(asker, 100));  // 950: room left
  // Above its fair share (1000 / 5 = 200), holding less than its address's other request, a
  // burst: refused.
  now_ += 100ms;
  EXPECT_FALSE(Comes(asker, 100));
  EXPECT_TRUE(evicted_.empty());
  // Once it has kept coming for more than a quarter of a second, the share stalled longest
  // makes room for it.
  now_ += 200ms;
  EXPECT_TRUE(Comes(asker, 100));
  EXPECT_EQ(evicted_, std::vector<int>{0});
  // A new address's request of 300 bytes at once, above its share: the next stalled ones.
  EXPECT_TRUE(Comes(Join("10.0.0.2"), 300));
  EXPECT_EQ(evicted_, (std::vector<int>{0, 1, 2}));
}

// Bursts reopened faster than they stall keep the budget full beside an upload: at 1.5 s, four
// bursts of 150 bytes that came in the first 100 ms (fallen 0.4-0.5 s behind the rate, none
// stalled), an upload of 20 bytes every 100 ms since 0 s (320 bytes, the largest holder, kept
// coming 1.5 s), and a request of 70 bytes that has kept coming since 1.2 s: 990 held.
class GatheringBudgetBehindTest : public GatheringBudgetStallTest {
 protected:
  GatheringBudgetBehindTest() {
    for (int step = 0; step <= 15; ++step) {
      if (step > 0) now_ += 100ms;
      Comes(upload_, 20);
      for (int i = 0; i < 2 && step < 2; ++i) {
        bursts_.push_back(&Join("10.0.1." + std::to_string(bursts_.size())));
        Comes(*bursts_.back(), 150);
      }
      if (step >= 12 && step < 15) Comes(recent_, step == 12 ? 50 : 10);
    }
  }
  int SocketOf(const GatheringBudget::Share* share) const {
    for (size_t i = 0; i < shares_.size(); ++i) {
      if (shares_[i].get() == share) return static_cast<int>(i);
    }
    return -1;
  }
  GatheringBudget::Share& upload_ = Join("10.0.0.1");
  GatheringBudget::Share& recent_ = Join("10.0.0.2");
  std::vector<GatheringBudget::Share*> bursts_;
};

// One ask at 1.5 s, above or within the asker's share (1000 / 7 addresses).
struct BehindCase {
  const char* name;
  const char* asker;  // "upload", "recent", a burst's address ("10.0.1.0") or a new one
  size_t count;
  bool taken;
  size_t bursts_evicted;  // the first ones, paid least
};
void PrintTo(const BehindCase& ask, std::ostream* out) { *out << ask.name; }

class GatheringBudgetBehindAskTest : public GatheringBudgetBehindTest,
                                     public ::testing::WithParamInterface<BehindCase> {};

TEST_P(GatheringBudgetBehindAskTest, BurstsFallenBehindGiveWayOnlyToASteadyOrLargerRequest) {
  ASSERT_EQ(budget_.Held(), 990u);
  ASSERT_TRUE(evicted_.empty());
  const std::string asker = GetParam().asker;
  GatheringBudget::Share& share = asker == "upload"   ? upload_
                                  : asker == "recent" ? recent_
                                                      : Join(asker);
  EXPECT_EQ(Comes(share, GetParam().count), GetParam().taken);
  std::vector<int> expected;
  for (size_t i = 0; i < GetParam().bursts_evicted; ++i) expected.push_back(SocketOf(bursts_[i]));
  EXPECT_EQ(evicted_, expected);
  EXPECT_FALSE(upload_.Evicted());
}

INSTANTIATE_TEST_SUITE_P(
    Askers, GatheringBudgetBehindAskTest,
    ::testing::Values(
        // Above its share, the upload takes the room of the burst paid least.
        BehindCase{"UploadAboveItsShare", "upload", 100, true, 1},
        // Within its share, a newcomer takes it rather than the upload, the largest holder.
        BehindCase{"NewcomerWithinItsShare", "10.0.2.1", 100, true, 1},
        // Above their shares, requests that have not kept coming for a second, of addresses
        // whose other requests hold more, or as large as the bursts, are refused, evicting none:
        // bursts do not turn the budget over among themselves.
        BehindCase{"SecondRequestOfABurstsAddress", "10.0.1.0", 100, false, 0},
        BehindCase{"BurstOfTheirSize", "10.0.2.1", 150, false, 0},
        // An address's one request larger than they are (an upload in its first moments) takes
        // the room of those paid least.
        BehindCase{"LargerBurst", "10.0.2.1", 300, true, 2},
        BehindCase{"RequestThatKeptComing0_3s", "recent", 100, true, 1}),
    [](const ::testing::TestParamInfo<BehindCase>& info) { return std::string(info.param.name); });

// Newcomers within their share take the room of the requests that are not steady, the one paid
// least first, rather than the upload's: the bursts, then the request that kept coming only 0.3 s;
// newcomers too small to give way (20 bytes) leave only the upload, which the fair share then
// makes give way as the largest holder.
TEST_F(GatheringBudgetBehindTest, OnceOnlySteadyOrSmallRequestsAreLeftTheFairShareBoundsTheUpload) {
  ASSERT_EQ(budget_.Held(), 990u);
  std::vector<int> expected;
  for (GatheringBudget::Share* burst : bursts_) expected.push_back(SocketOf(burst));
  expected.push_back(SocketOf(&recent_));
  expected.push_back(SocketOf(&upload_));
  for (int i = 0; !upload_.Evicted(); ++i) {
    ASSERT_LT(i, 45);
    ASSERT_TRUE(Comes(Join("10.0.2." + std::to_string(i)), 20)) << i;
  }
  EXPECT_EQ(evicted_, expected);
}

// Bursts pay a second ahead of the rate, so they fall behind only once the budget has turned
// over: an upload in its first moments, whose first gulps come together, is told from them by
// their silence. Nine bursts of 100 bytes (a second's worth each) at 0 s, then an upload of two
// gulps of 60 bytes at 0.3 s and 60 more every 50 ms.
TEST_F(GatheringBudgetStallTest, BurstsThatWentSilentGiveWayToAnUploadInItsFirstMoments) {
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(Comes(Join("10.0.1." + std::to_string(i)), 100));
  now_ += 300ms;
  GatheringBudget::Share& upload = Join("10.0.0.1");
  ASSERT_TRUE(Comes(upload, 60));
  // Its next gulp, read in the same moment, passes its fair share (1000 / 10), none of the
  // bursts behind: a silent one smaller than the upload gives way to it.
  EXPECT_TRUE(Comes(upload, 60));
  EXPECT_EQ(evicted_, std::vector<int>{0});
  now_ += 50ms;
  ASSERT_TRUE(Comes(upload, 60));  // 980 held
  // A new burst within its share, where the fair share would make the largest holder give way:
  // the upload, whose bytes still come, stays, and the next silent burst gives way.
  now_ += 50ms;
  EXPECT_TRUE(Comes(Join("10.0.2.1"), 100));
  EXPECT_EQ(evicted_, (std::vector<int>{0, 1}));
  EXPECT_FALSE(upload.Evicted());
}

// A TLS client opens its next connection while its upload starts: that connection's unfinished
// handshake, larger than the upload's first gulps, does not make the upload second in its
// address, so stalled bursts give way to it.
TEST_F(GatheringBudgetStallTest, AClientsNextHandshakeDoesNotKeepItsUploadFromStalledRoom) {
  ASSERT_TRUE(Join("10.0.0.1").TakeHandshake(200));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(Comes(Join("10.0.1." + std::to_string(i)), 100));
  now_ += 3s;  // the bursts have stalled
  GatheringBudget::Share& upload = Join("10.0.0.1");
  ASSERT_TRUE(Comes(upload, 60));
  // 960 held; its address, with the handshake, is above its fair share (1000 / 8).
  EXPECT_TRUE(Comes(upload, 60));
  EXPECT_EQ(evicted_, std::vector<int>{1});
}

// A burst whose bytes paid a second ahead is not steady once it is that old: it has gone silent.
// Eight bursts of 100 bytes at 0.1 s beside an upload at the least rate from 0 s; at 1.2 s the
// upload, steady, reads 80 bytes more than the budget has room for.
TEST_F(GatheringBudgetStallTest, ABurstThatPaidAheadIsNotSteadyOnceSilent) {
  GatheringBudget::Share& upload = Join("10.0.0.1");
  for (int step = 0; step <= 12; ++step) {
    if (step > 0) now_ += 100ms;
    ASSERT_TRUE(Comes(upload, 10)) << step;
    for (int i = 0; i < 8 && step == 1; ++i) {
      ASSERT_TRUE(Comes(Join("10.0.1." + std::to_string(i)), 100));
    }
  }
  ASSERT_EQ(budget_.Held(), 930u);
  EXPECT_TRUE(Comes(upload, 80));
  EXPECT_EQ(evicted_, std::vector<int>{1});
}

// A wave of holders reopened as they end: each new connection's handshake, from an address above
// its share, finds no room. Stalled requests of other addresses give way to it before the oldest
// unfinished handshake is ended: that one may be a good client's, in its turn.
TEST_F(GatheringBudgetStallTest, AHandshakeTakesTheRoomOfStalledRequestsBeforeEndingAnother) {
  GatheringBudget::Share& client = Join("10.0.0.3");
  ASSERT_TRUE(client.TakeHandshake(200));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Comes(Join("10.0.1.0"), 200));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Comes(Join("10.0.1.1"), 150));
  now_ += 3s;  // the holders have stalled
  // 900 held; 10.0.1.0 holds 400, above the fair share of three addresses (333).
  GatheringBudget::Share& reopened = Join("10.0.1.0");
  ASSERT_TRUE(reopened.TakeHandshake(200));
  EXPECT_FALSE(client.Evicted());
  EXPECT_EQ(evicted_, std::vector<int>{3}) << "the other address's stalled request";
  EXPECT_EQ(budget_.Held(), 950u);
}

// With no stalled request to give way, the oldest unfinished handshake of an address that holds
// more (a request, other handshakes) is ended before an older lone one, a good client's.
TEST_F(GatheringBudgetStallTest, AHandshakeEndsOneOfAnAddressHoldingMoreBeforeALoneOne) {
  GatheringBudget::Share& client = Join("10.0.0.3");
  ASSERT_TRUE(client.TakeHandshake(200));
  ASSERT_TRUE(Comes(Join("10.0.1.0"), 300));  // coming now, not stalled
  GatheringBudget::Share& wave = Join("10.0.1.0");
  ASSERT_TRUE(wave.TakeHandshake(200));
  ASSERT_TRUE(Join("10.0.2.0").TakeHandshake(400));
  EXPECT_FALSE(client.Evicted());
  EXPECT_TRUE(wave.Evicted());
  EXPECT_EQ(budget_.Held(), 900u);
}

// A client uploads and opens another connection meanwhile: its upload, which keeps coming, does
// not make its address look like a reopened holder's, so a holder's handshake ends none of that
// client's; the address holding the most gives way instead.
TEST_F(GatheringBudgetStallTest, AClientsUploadDoesNotMakeItsNextHandshakeAHoldersVictim) {
  GatheringBudget::Share& client = Join("10.0.0.3");
  ASSERT_TRUE(client.TakeHandshake(200));
  GatheringBudget::Share& upload = Join("10.0.0.3");
  ASSERT_TRUE(Comes(upload, 100));
  ASSERT_TRUE(Comes(Join("10.0.1.0"), 250));
  ASSERT_TRUE(Comes(Join("10.0.2.0"), 400));
  for (int step = 0; step < 5; ++step) {
    now_ += 100ms;  // the holders have gone silent, none stalled yet
    ASSERT_TRUE(Comes(upload, 10));
  }
  // The client's address holds 350, more than the holder's silent 250, but 150 of it still come.
  GatheringBudget::Share& reopened = Join("10.0.1.0");
  ASSERT_TRUE(reopened.TakeHandshake(200));
  EXPECT_FALSE(client.Evicted());
  EXPECT_FALSE(upload.Evicted());
  EXPECT_EQ(evicted_, std::vector<int>{3});
  EXPECT_EQ(budget_.Held(), 800u);
}

// A wave's holder, reopened, asks for a handshake from an address whose request has gone silent
// (not yet stalled): it ends no lone handshake of an address holding less, a client's in its turn;
// the address holding more than its request gives way instead. An address whose request keeps
// coming (a client's upload) asks as a new client does: the oldest unfinished handshake ends.
TEST_F(GatheringBudgetStallTest, AHandshakeOfAnAddressWhoseRequestWentSilentEndsNoLoneOne) {
  struct Case {
    bool keeps_coming;
    std::vector<int> evicted;
    size_t held;
  };
  for (const Case& c : {Case{false, {2}, 650u}, Case{true, {0}, 900u}}) {
    evicted_.clear();
    shares_.clear();
    GatheringBudget::Share& client = Join("10.0.0.3");
    ASSERT_TRUE(client.TakeHandshake(200));
    GatheringBudget::Share& holder = Join("10.0.1.0");
    ASSERT_TRUE(Comes(holder, 250));
    ASSERT_TRUE(Comes(Join("10.0.2.0"), 400));
    for (int step = 0; step < 5; ++step) {
      now_ += 100ms;  // nothing has stalled yet
      if (c.keeps_coming) ASSERT_TRUE(Comes(holder, 10));
    }
    GatheringBudget::Share& reopened = Join("10.0.1.0");
    ASSERT_TRUE(reopened.TakeHandshake(200)) << c.keeps_coming;
    EXPECT_EQ(evicted_, c.evicted) << c.keeps_coming;
    EXPECT_EQ(client.Evicted(), c.keeps_coming);
    EXPECT_EQ(budget_.Held(), c.held) << c.keeps_coming;
  }
}

}  // namespace
