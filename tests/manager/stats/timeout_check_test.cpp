/*
 * Checks how TimedOutRequests turns a trace text and the current second into report lines. Entries
 * are separated by ";", and the reported number is the current second minus the start read after
 * the comma. The tables cover the age limit, the lenient reading of numbers, and malformed
 * entries, which stop the check.
 */
#include "manager/monitoring/stats/timeout_check.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(TimeoutCheckTest, EntriesOlderThan120SecondsGiveOneLineEach) {
  struct Case {
    const char* trace;
    int64_t now;
    Lines lines;
  };
  // Traced for "A=B, -5z" at 200: the start is read as -5, so the age is 200 - (-5) = 205 and a
  // line is written.
  const Case cases[] = {
      {"A=B,100 ;C=D,200 ;", 250, {"Request timeout:A/B/150"}},
      {"A=B,100", 220, {}},                           // exactly 120: nothing
      {"A=B,100", 221, {"Request timeout:A/B/121"}},  // 121: written
      {"", 500, {}},
      {" ; ;A=B,1 ;", 200, {"Request timeout:A/B/199"}},  // empty entries dropped
      {"A=B,x", 1000, {"Request timeout:A/B/1000"}},      // no digits: start 0
      {"A=B, -5z", 200, {"Request timeout:A/B/205"}},     // blanks and sign, stops at z
      {"A=B,C,100", 300, {"Request timeout:A/B/300"}},    // reads after the first comma
      {"A==B,100=9", 300, {"Request timeout:A/B/200"}},   // empty pieces dropped, third ignored
      {"A=B,100 ;C=D,300", 300, {"Request timeout:A/B/200"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimedOutRequests(c.trace, c.now), c.lines) << c.trace;
  }
}

// Lines found before the bad entry are still returned. In the second case E=F would also be 999
// seconds old, but it is never reached.
TEST(TimeoutCheckTest, AMalformedEntryEndsTheCheckBeforeOlderEntriesAfterIt) {
  struct Case {
    const char* trace;
    Lines lines;
  };
  const Case cases[] = {
      {"A=B,1 ;nothing ;C=D,1", {"Request timeout:A/B/999"}},  // no "="
      {"A=B,1 ;C=D ;E=F,1", {"Request timeout:A/B/999"}},      // no ","
      {"C=D, ;E=F,1", {}},                                     // comma is the last character
      {"=D,1 ;E=F,1", {}},                                     // one piece only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimedOutRequests(c.trace, 1000), c.lines) << c.trace;
  }
}

TEST(TimeoutCheckTest, ExtremeStartTimesDoNotOverflow) {
  const Lines lines = TimedOutRequests("A=B,-99999999999999999999999", 1000);
  ASSERT_EQ(lines.size(), 1u);
  // Only the prefix is compared, because the age for a start outside the 64-bit range is not fixed
  // here.
  EXPECT_EQ(lines[0].rfind("Request timeout:A/B/", 0), 0u);
  EXPECT_TRUE(TimedOutRequests("A=B,99999999999999999999999", 1000).empty());
}

}  // namespace
