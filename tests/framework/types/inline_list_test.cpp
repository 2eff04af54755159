#include "framework/types/inline_list.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// The items stay in order and contiguous through the move to the heap and after clear().
TEST(InlineList, KeepsItsItemsInOrderInPlaceAndOnTheHeap) {
  InlineList<int, 4> list;
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(list.empty());
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(list.push_back(i * 10 + round), i * 10 + round);
      ASSERT_EQ(list.size(), static_cast<size_t>(i + 1));
      for (int k = 0; k <= i; ++k) EXPECT_EQ(list.data()[k], k * 10 + round) << i << " " << k;
    }
    int expected = round;
    for (const int item : list) {
      EXPECT_EQ(item, expected);
      expected += 10;
    }
    list[3] = -1;
    EXPECT_EQ(list[3], -1);
    list.clear();
  }
  InlineList<int, 4> small;
  small.push_back(7);
  small.clear();
  small.push_back(8);
  EXPECT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0], 8);
}

}  // namespace
