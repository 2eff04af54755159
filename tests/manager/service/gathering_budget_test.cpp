// The gathering budget shares its bytes fairly among client addresses: past the limit the asker
// whose address holds its share is refused, and an address below its share makes room from the
// address holding the most, its largest share first (of equal ones the newest).
#include "manager/core/service/gathering_budget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class GatheringBudgetTest : public ::testing::Test {
 protected:
  explicit GatheringBudgetTest(size_t limit = 1000) : budget_(limit) {
    budget_.SetEvictor(
        [this](const ServiceConnection*, int socket) { evicted_.push_back(socket); });
  }
  // A share of `address` whose socket stands for it in the evictions told.
  GatheringBudget::Share& Join(const std::string& address) {
    const int socket = static_cast<int>(shares_.size());
    shares_.push_back(std::make_unique<GatheringBudget::Share>(budget_, address, nullptr, socket));
    return *shares_.back();
  }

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

}  // namespace
