// A gathered request's budget counts the block that holds its bytes: byte for byte in the
// string's own small buffer, its exact size up to a megabyte (in the allocator's block, then
// mapped apart), a quarter's growth at a time past it. The bytes stay whole across each change of
// block, a refused growth keeps nothing, and what the budget took is what the gathering says it
// holds. The reserved ranges stay within their share of the address space, and once the
// requests holding them are let go only a few are kept.
#include "manager/core/service/gathered_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manager/core/service/reserved_pages.h"

namespace {

class GatheredBytesTest : public ::testing::Test {
 protected:
  GatheredBytesTest() : share_(budget_, "10.0.0.1", nullptr, 7) {}

  // Appends `count` bytes of a pattern that shows any byte lost or moved.
  bool Add(size_t count) {
    std::string piece(count, '\0');
    for (char& byte : piece)
      byte = static_cast<char>('a' + expected_.size() % 26), expected_ += byte;
    const bool added = gathered_.AppendCounted(piece.data(), piece.size(), share_);
    if (!added) expected_.resize(expected_.size() - count);
    return added;
  }

  GatheringBudget budget_{size_t{64} << 20, 8'192};
  GatheringBudget::Share share_;
  GatheredBytes gathered_;
  std::string expected_;
};

TEST_F(GatheredBytesTest, TheShareHoldsWhatTheBlockCountsAsItGrows) {
  struct Step {
    size_t add;
    size_t counted;  // what the share holds after it
  };
  const size_t mapped = kMappedGatheredBytes + 10;
  const size_t past_a_megabyte = mapped + kExactlyGatheredBytes;
  const Step steps[] = {
      {10, 10},                                    // the string's own buffer, byte by byte
      {30'000, 30'010},                            // a block of its exact size
      {kMappedGatheredBytes - 30'000, mapped},     // mapped apart, still exact
      {kExactlyGatheredBytes, past_a_megabyte},    // what the bytes need
      {1, past_a_megabyte + past_a_megabyte / 4},  // then a quarter more at a time
      {past_a_megabyte / 4 - 1, past_a_megabyte + past_a_megabyte / 4},  // room left
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(Add(step.add)) << "adding " << step.add;
    EXPECT_EQ(gathered_.Counted(), step.counted) << "after adding " << step.add;
    EXPECT_EQ(share_.Held(), step.counted) << "after adding " << step.add;
    ASSERT_EQ(gathered_.view(), expected_) << "after adding " << step.add;
  }
}

TEST_F(GatheredBytesTest, ARefusedGrowthKeepsNothingAndTheBytesHeld) {
  GatheringBudget small{100'000, 8'192};
  GatheringBudget::Share share(small, "10.0.0.2", nullptr, 8);
  const std::string first(90'000, 'f');
  ASSERT_TRUE(gathered_.AppendCounted(first.data(), first.size(), share));
  const size_t held = share.Held();
  const std::string more(20'000, 'm');
  EXPECT_FALSE(gathered_.AppendCounted(more.data(), more.size(), share));
  EXPECT_EQ(gathered_.view(), first);
  EXPECT_EQ(share.Held(), held);
}

TEST_F(GatheredBytesTest, TakeAndKeepOnlyHandOnTheBytesAndLetTheBlockGo) {
  // Past the addresses reserved for the largest request, the block is remapped larger (grown
  // there from a reserved range, or mapped at its size when it needs more at once).
  for (const size_t size : {size_t{5}, size_t{20'000}, 3 * kMappedGatheredBytes,
                            kReservedGatheredBytes + kMappedGatheredBytes}) {
    SCOPED_TRACE(size);
    GatheredBytes gathered;
    std::string bytes(size, 'r');
    bytes.back() = 'e';
    const size_t first = std::min(size, kMappedGatheredBytes);
    ASSERT_TRUE(gathered.Append(bytes.data(), first));
    ASSERT_TRUE(gathered.Append(bytes.data() + first, size - first));
    EXPECT_EQ(gathered.Take(), bytes);
    EXPECT_TRUE(gathered.empty());
    EXPECT_EQ(gathered.Counted(), 0u);

    // The rest kept is a part of the bytes held (the next request sent with this one).
    const std::string next = "GET /next";
    ASSERT_TRUE(gathered.Append(bytes.data(), bytes.size()));
    ASSERT_TRUE(gathered.Append(next.data(), next.size()));
    gathered.KeepOnly(gathered.view().substr(size));
    EXPECT_EQ(gathered.view(), next);
    EXPECT_EQ(gathered.Counted(), next.size());  // in the string's own buffer

    GatheredBytes moved(std::move(gathered));
    EXPECT_EQ(moved.view(), next);
    EXPECT_TRUE(gathered.empty());  // NOLINT(bugprone-use-after-move): moved from is empty
  }
}

TEST(ReservedPagesTest, TheRangesTakeAQuarterOfTheAddressLimitAtMost) {
  constexpr size_t kLength = 11 << 20;
  struct Case {
    uint64_t limit;
    uint64_t allowance;
  };
  const Case cases[] = {
      {UINT64_MAX, uint64_t{kMostReservedRanges} * kLength},  // no limit: the most ranges
      {uint64_t{8} << 30, uint64_t{2} << 30},                 // 8 GiB: a quarter
      {uint64_t{1} << 50, uint64_t{kMostReservedRanges} * kLength},
      {40 << 20, 10 << 20},  // less than a range: none is had
  };
  for (const Case& each : cases) {
    EXPECT_EQ(ReservedAddressAllowance(each.limit, kLength), each.allowance) << each.limit;
  }
}

TEST(ReservedPagesTest, OnceTheRequestsAreLetGoOnlyAFewRangesAreKept) {
  constexpr size_t kRequests = 64;
  const std::string piece(kMappedGatheredBytes + 1, 'p');
  {
    std::vector<GatheredBytes> held(kRequests);
    for (GatheredBytes& request : held) {
      ASSERT_TRUE(request.Append(piece.data(), piece.size()));
      EXPECT_EQ(request.home(), GatheredBytes::Home::kKeptRange);
    }
    EXPECT_GE(ReservedAddressBytes(), kRequests * kReservedGatheredBytes);
  }
  EXPECT_LE(ReservedAddressBytes(), kFewestKeptRanges * (kReservedGatheredBytes + 4096));
}

}  // namespace
