// The system check thread: manual and automatic runs, the due test, the check log, failures of a
// stage, requests made during a run and stopping during a run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "check_test_support.h"
#include "manager/core/options/manager_options.h"

namespace {

using check_test::kCrLf;

// A line of 73 dashes with its line break. It closes the head of a run's text, both in messages
// and in the check log.
const std::string kSeparator = std::string(73, '-') + kCrLf;
// Milliseconds since 1970. A run must store exactly this number as LastCheckTime, so it has to
// agree with the clock of the fake services.
constexpr int64_t kNow = 1700000000000;

int Count(const std::vector<CheckMessage>& messages, uint32_t number) {
  int count = 0;
  for (const CheckMessage& message : messages) count += message.number == number ? 1 : 0;
  return count;
}

class SystemCheckThreadTest : public check_test::CheckFixture {};

TEST_F(SystemCheckThreadTest, ManualRunPostsItsTextsBetweenStartAndEnd) {
  check_->Start(42);
  // A second start changes nothing: attachedTo is expected to hold 42 below, not 43.
  check_->Start(43);
  check_->Run(true, &window_);
  const std::vector<CheckMessage> messages = MessagesOfOneRun();
  // Start, first text, last text and end make four messages. With fewer, the indexes below would
  // overlap or leave the vector.
  ASSERT_GE(messages.size(), 4u);
  EXPECT_EQ(messages.front(), CheckMessage{kCheckRunStarted});
  // The heading and the separator arrive as one message with the line breaks inside it, whereas
  // the closing text below has none.
  EXPECT_EQ(messages[1], (CheckMessage{kCheckResultText, "SDKM153  ;2024-01-31 08:05:09" +
                                                             std::string(kCrLf) + kSeparator}));
  EXPECT_EQ(messages[messages.size() - 2],
            (CheckMessage{kCheckResultText, "SDKM154  ;2024-01-31 08:05:09"}));
  EXPECT_EQ(Count(messages, kCheckRunStarted), 1);
  EXPECT_EQ(Count(messages, kCheckRunEnded), 1);
  EXPECT_EQ(services_->attachedTo, 42u);
  EXPECT_EQ(manager::GetOption("LastCheckTime", false, ""), std::to_string(kNow));
  // A manual run reports to its window alone and adds no block to the check log.
  EXPECT_TRUE(services_->CheckLog().empty());
}

// A check is due once the time since the last one reaches the interval in minutes. With 15 that is
// 900000 ms: exactly 900000 is due, 899999 is not. An interval that is not a number counts as 15,
// which the two "abc" rows show from both sides. 40000 minutes are 2400000000 ms, above the signed
// 32-bit limit of 2147483647, hence the LL in those rows.
TEST_F(SystemCheckThreadTest, DueTestOfIntervalAndLastCheckTime) {
  const struct {
    const char* interval;
    std::string last;
    bool due;
  } kCases[] = {
      {"", "", true},
      {"0", std::to_string(kNow), true},
      {"15", std::to_string(kNow - 15 * 60000), true},
      {"15", std::to_string(kNow - 15 * 60000 + 1), false},
      {"0", std::to_string(kNow + 1000), false},  // the clock was set back
      {"abc", std::to_string(kNow - 15 * 60000), true},
      {"abc", std::to_string(kNow - 1), false},
      {"15", "12x", true},
      // 40000 minutes do not fit 32-bit milliseconds; they still mean 40000 minutes.
      {"40000", std::to_string(kNow - 40000LL * 60000 + 1), false},
      {"40000", std::to_string(kNow - 40000LL * 60000), true},
  };
  for (const auto& c : kCases) {
    manager::SetOption("CheckInterval", c.interval);
    manager::SetOption("LastCheckTime", c.last);
    // The interval and the stored time are printed on failure, because the line number is the same
    // for each case.
    EXPECT_EQ(check_->IsCheckDue(), c.due) << c.interval << " " << c.last;
  }
  // Empty values were replaced by their defaults at the first test.
  manager::SetOption("CheckInterval", "");
  // A single blank must be treated like an empty value.
  manager::SetOption("LastCheckTime", " ");
  // Called for its side effect: it writes the defaults back into the options, which the next two
  // lines read.
  check_->IsCheckDue();
  EXPECT_EQ(manager::GetOption("CheckInterval", false, ""), "15");
  EXPECT_EQ(manager::GetOption("LastCheckTime", false, ""), "0");
}

TEST_F(SystemCheckThreadTest, AutomaticRunsAppendOneBlockEachToTheCheckLog) {
  // With an interval of 0 the second request is due although the fake clock has not moved since
  // the first run: 0 ms have passed and 0 are needed.
  manager::SetOption("CheckInterval", "0");
  check_->Start(7);
  check_->Run(false, nullptr);
  // The first block must be there before the second request. A request made while a run is going
  // on could be merged with others and the count would no longer be certain.
  ASSERT_TRUE(services_->WaitForCheckLog(1, 10000));
  check_->Run(false, nullptr);
  ASSERT_TRUE(services_->WaitForCheckLog(2, 10000));
  for (const std::string& block : services_->CheckLog()) {
    // In the log an empty line follows the separator, which the message text of a manual run does
    // not have.
    EXPECT_EQ(
        block.rfind("SDKM153  ;2024-01-31 08:05:09" + std::string(kCrLf) + kSeparator + kCrLf, 0),
        0u)
        << block;
    // The block ends with an empty line, which keeps it apart from the next one.
    const std::string end = "SDKM154  ;2024-01-31 08:05:09" + std::string(kCrLf) + kCrLf;
    EXPECT_EQ(block.substr(block.size() - end.size()), end);
  }
  EXPECT_TRUE(window_.Take().empty());
}

TEST_F(SystemCheckThreadTest, ManualRunStoresLastCheckTimeSoAnAutomaticRequestIsNotDue) {
  manager::SetOption("LastCheckTime", "0");
  check_->Start(7);
  check_->Run(true, &window_);
  // Called to wait for the end of the run; the messages themselves do not matter here.
  MessagesOfOneRun();
  // The run has replaced the stored 0 by the current time, so no time has passed since the last
  // check.
  EXPECT_FALSE(check_->IsCheckDue());
  // Neither an automatic request that is not due nor a manual one without a window runs.
  check_->Run(false, nullptr);
  check_->Run(true, nullptr);
  // That nothing happens can be seen only by waiting. The pause gives an unwanted run time to
  // leave a trace.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(services_->CheckLog().empty());
  EXPECT_TRUE(window_.Take().empty());
}

TEST_F(SystemCheckThreadTest, StageFailureIsReportedAndTheRunEndsInOrder) {
  services_->settingsFailure = "read file error:settings.dat";
  check_->Start(7);
  check_->Run(true, &window_);
  const std::vector<CheckMessage> messages = MessagesOfOneRun();
  ASSERT_GE(messages.size(), 4u);
  // The failure text stands directly before the closing line, so nothing else is reported after
  // the stage has failed.
  EXPECT_EQ(messages[messages.size() - 3],
            (CheckMessage{kCheckResultText, "read file error:settings.dat"}));
  EXPECT_EQ(messages[messages.size() - 2].text, "SDKM154  ;2024-01-31 08:05:09");
  EXPECT_EQ(messages.back().number, kCheckRunEnded);
}

TEST_F(SystemCheckThreadTest, RequestsDuringARunLeadToOneFurtherRunThatStaysManual) {
  manager::SetOption("CheckInterval", "0");
  std::atomic<bool> release{false};
  std::atomic<int> firstCommands{0};
  services_->commandHook = [&](const probes::CommandLine&, std::string&,
                               const probes::CancelCheck&) {
    // Holds the first command of the first run until the test has placed its further requests. The
    // second run passes freely.
    if (firstCommands++ == 0) {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  check_->Start(7);
  check_->Run(true, &window_);
  while (firstCommands == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A queue of its own for the later requests, so that each message shows which request it belongs
  // to.
  CheckMessageQueue other;
  check_->Run(true, &other);
  // Two requests for the same window while a run is going on leave one pending run, not two.
  check_->Run(true, &other);
  check_->Run(false, nullptr);  // due, but the pending manual run is not taken from its form
  release = true;

  const std::vector<CheckMessage> first = MessagesOfOneRun();
  EXPECT_EQ(Count(first, kCheckRunStarted), 1);
  ASSERT_TRUE(other.WaitForMessage(10000));
  std::vector<CheckMessage> second;
  // Take may return just a part of the run, so the parts are collected until the end message is
  // last. The test for empty guards back().
  while (second.empty() || second.back().number != kCheckRunEnded) {
    for (CheckMessage& message : other.Take()) second.push_back(std::move(message));
    // Waits only while the run is incomplete. After the end message nothing more is expected, and
    // a wait would use up its whole timeout.
    if (second.empty() || second.back().number != kCheckRunEnded) other.WaitForMessage(10000);
  }
  EXPECT_EQ(Count(second, kCheckRunStarted), 1);
  // Time for a wrongly queued third run to show itself in one of the queues or in the log.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(window_.Take().empty());
  EXPECT_TRUE(other.Take().empty());
  EXPECT_TRUE(services_->CheckLog().empty());
}

TEST_F(SystemCheckThreadTest, StoppingDuringARunEndsTheProgramAndTheRun) {
  std::atomic<bool> running{false};
  std::atomic<int> calls{0};
  services_->commandHook = [&](const probes::CommandLine&, std::string&,
                               const probes::CancelCheck& cancel) {
    // Counted before running is set, so the test thread cannot see running as true while calls is
    // still 0.
    ++calls;
    running = true;
    while (!cancel()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  };
  check_->Start(7);
  check_->Run(true, &window_);
  while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Destroying the check has to cancel the command and wait for the thread. That is why the
  // messages can be taken below without waiting, and why the hook's references to local variables
  // stay valid while it is in use.
  check_.reset();
  services_ = nullptr;  // went with the check
  const std::vector<CheckMessage> messages = window_.Take();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().number, kCheckRunEnded);
  // The network stage stopped before its first server.
  EXPECT_EQ(calls, 1);
}

TEST_F(SystemCheckThreadTest, TrimTextRemovesLineBreaksAndBlanksAtBothEnds) {
  const struct {
    // Carriage returns, line feeds and blanks go; a tab is kept, and so are blanks inside the
    // text.
    std::string text;
    std::string trimmed;
  } kCases[] = {{"\r\n  a b \r\n ", "a b"}, {"\ta\t", "\ta\t"}, {" \r\n", ""}, {"", ""}};
  for (const auto& c : kCases) {
    // TrimText changes its argument and also returns the result, so it works on a copy and both
    // are checked.
    std::string text = c.text;
    EXPECT_EQ(QVSdkSystemCheck::TrimText(text), c.trimmed);
    EXPECT_EQ(text, c.trimmed);
  }
}

}  // namespace
