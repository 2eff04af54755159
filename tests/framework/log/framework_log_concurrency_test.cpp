// The framework log written from many threads at once: no entry is lost, split or mixed with
// another, with and without trimming.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/log/framework_log.h"
#include "log_test_support.h"

namespace {

using qvtest::LogLines;
using qvtest::ReadFileBytes;

constexpr int kThreads = 16;
constexpr int kEntries = 1000;

void WriteFromThreads() {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i) {
        LogInfo("thread " + std::to_string(t) + " entry " + std::to_string(i));
      }
    });
  }
  // Joining here lets the callers read the file only after every LogInfo call has returned.
  for (std::thread& thread : threads) thread.join();
}

TEST(FrameworkLogConcurrencyTest, SixteenThreadsLeaveSixteenThousandWholeEntries) {
  qvtest::LogFixtureState log;
  const std::string password = "A1r4J2o8K4t5Q9q5Q4v0";
  log.Set("PASSWORD", password);
  WriteFromThreads();

  bool complete = false;
  const std::vector<std::string> lines = LogLines(ReadFileBytes(log.path()), &complete);
  EXPECT_TRUE(complete);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEntries));
  // Holds the entry number expected next from each thread, so a lost, repeated or reordered entry
  // shows up at its own thread.
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    // With a password set, a line is Base64 over the enciphered entry, so it is decoded first and
    // deciphered second.
    const std::string plain = log.crypt().SymkeyDecrypt(Base64::Decode(line), password);
    const size_t at = plain.find("[NotLogin][INFO]thread ");
    // The time stamp "[yyyy:mm:dd: hh:mm:ss]" is 1 + 10 + 2 + 8 + 1 = 22 bytes wide, so any other
    // position means a damaged entry.
    ASSERT_EQ(at, 22u) << plain;
    int thread = -1, entry = -1;
    ASSERT_EQ(
        std::sscanf(plain.c_str() + at, "[NotLogin][INFO]thread %d entry %d", &thread, &entry), 2);
    ASSERT_GE(thread, 0);
    ASSERT_LT(thread, kThreads);
    EXPECT_EQ(entry, next[thread]++);  // each thread's entries in its own order
  }
}

TEST(FrameworkLogConcurrencyTest, TrimmingWhileWritingSplitsNoEntry) {
  qvtest::LogFixtureState log;
  log.Set("MAXSIZE", "20000");
  WriteFromThreads();
  bool complete = false;
  const std::string bytes = ReadFileBytes(log.path());
  const std::vector<std::string> lines = LogLines(bytes, &complete);
  EXPECT_TRUE(complete);
  // Trimming comes before the append, so the file may pass the limit by one entry. The longest
  // here is 57 bytes, which makes 76 in Base64 and 78 with CR LF, within the 100 allowed.
  EXPECT_LE(bytes.size(), 20000u + 100u);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    // The fixture leaves PASSWORD empty, so Base64 decoding alone gives the readable entry.
    EXPECT_EQ(Base64::Decode(line).find("[NotLogin][INFO]thread "), 22u) << line;
  }
}

}  // namespace
