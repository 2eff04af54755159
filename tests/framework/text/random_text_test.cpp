// Random helpers: output shapes, alphabets and ranges, and no repetition between quick calls.
#include "framework/text/random_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <set>
#include <string>

namespace {

// 65 characters: 52 letters, 10 digits and three signs.
const std::string kKeyAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// The bound is exclusive. Zero falls back to a range of 10, and -5 acts like 5. With 2000 draws
// over at most 10 values, missing one by chance is practically impossible, so the seen set must be
// full.
TEST(RandomTextTest, NumbersStayInRangeAndCoverIt) {
  struct Case {
    int n;
    int bound;
  };
  const Case cases[] = {{0, 10}, {1, 1}, {7, 7}, {-5, 5}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = MakeRandomInt(c.n);
      ASSERT_GE(value, 0) << c.n;
      ASSERT_LT(value, c.bound) << c.n;
      seen.insert(value);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.bound)) << c.n;
  }
  // INT_MIN has no positive counterpart in an int, so simply negating it would overflow.
  for (int i = 0; i < 100; ++i) {
    EXPECT_GE(MakeRandomInt(INT_MIN), 0);
    EXPECT_GE(MakeRandomInt(INT_MAX), 0);
  }
}

TEST(RandomTextTest, BytesAndKeysHaveTheirShape) {
  EXPECT_EQ(MakeRandom(0), "");
  EXPECT_EQ(MakeRandom(-3), "");
  EXPECT_EQ(MakeRandom(33).size(), 33u);
  EXPECT_EQ(MakeRandomKey(0, true), "");

  const std::string key = MakeRandomKey(4000, false);
  ASSERT_EQ(key.size(), 4000u);
  EXPECT_EQ(key.find_first_not_of(kKeyAlphabet), std::string::npos);
  // 4000 draws give about 61 hits for each of the 65 characters, so a missing one points to a
  // fault in the selection and not to chance.
  EXPECT_EQ(std::set<char>(key.begin(), key.end()).size(), kKeyAlphabet.size());

  const std::string bytes = MakeRandom(8192);
  // 8192 bytes average 32 per byte value; the bound still leaves room for a few missing values.
  EXPECT_GT(std::set<char>(bytes.begin(), bytes.end()).size(), 250u);
}

TEST(RandomTextTest, TwoCallsWithinOneMillisecondDiffer) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto start = std::chrono::steady_clock::now();
    const std::string firstBytes = MakeRandom(16);
    const std::string secondBytes = MakeRandom(16);
    const std::string firstKey = MakeRandomKey(16, false);
    const std::string secondKey = MakeRandomKey(16, false);
    // A slower attempt proves nothing about calls that share a millisecond, so it is dropped and
    // tried again, up to five times before the test is skipped.
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(1)) continue;
    EXPECT_NE(firstBytes, secondBytes);
    EXPECT_NE(firstKey, secondKey);
    return;
  }
  GTEST_SKIP() << "four calls never fitted into one millisecond";
}

}  // namespace
