/*
 * Checks the texts that RunInfo builds for the process totals and for one session. Fake services
 * supply totals, labels, names and the clock, and a fake session supplies the figures, so each
 * expected string can be written out in full. The brackets around labels and the tilde before
 * converted text show which service a piece came through. RunInfo also keeps its last session
 * text, and the final test pins when that text is replaced.
 */
#include "manager/monitoring/stats/run_info.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/types/t_exception.h"

namespace {

// Labels are "<id>", display names come from a table, the charset conversion marks its text.
class FakeServices : public RunInfoServices {
 public:
  int32_t requests = 0;
  int32_t failed = 0;
  int64_t now = 1000;
  std::map<std::string, std::string> names;
  bool store_fails = false;
  // Points to the fixture's list, so that a test can read and clear the label requests although
  // RunInfo owns the services.
  std::vector<std::string>* labels_asked;

  explicit FakeServices(std::vector<std::string>* asked) : labels_asked(asked) {}
  int32_t RequestCount() override { return requests; }
  int32_t FailedRequestCount() override { return failed; }
  std::string Label(const std::string& id) override {
    labels_asked->push_back(id);
    return "<" + id + ">";
  }
  std::string FunctionDisplayName(const std::string& funnam) override {
    // Raised while a session text is being built, which lets a test see what becomes of the text
    // kept from before.
    if (store_fails) throw TException("store error");
    const auto found = names.find(funnam);
    // An unknown function has an empty display name, not its own code.
    return found == names.end() ? "" : found->second;
  }
  std::string InCurrentCharset(const std::string& text) override { return "~" + text; }
  int64_t Now() override { return now; }
};

// The queue count and the queue are separate fields, so a test can make them disagree, as happens
// when requests are taken between the two reads.
class FakeSession : public SessionFigures {
 public:
  int32_t requests = 0;
  int32_t failures = 0;
  double bytes = 0;
  std::string function;
  std::string status = "idle";
  int32_t queue_count = 0;
  std::vector<QueuedRequestInfo> queue;

  int32_t RequestCount() const override { return requests; }
  int32_t FailureCount() const override { return failures; }
  double RequestBytes() const override { return bytes; }
  std::string CurrentFunction() const override { return function; }
  std::string StatusText() const override { return status; }
  int32_t QueueCount() const override { return queue_count; }
  std::vector<QueuedRequestInfo> QueueSnapshot() const override { return queue; }
};

class RunInfoTest : public ::testing::Test {
 protected:
  RunInfoTest() {
    // asked_ is declared before info_ and so is destroyed after it; the pointer handed to the
    // services stays valid for as long as they live.
    auto services = std::make_unique<FakeServices>(&asked_);
    services_ = services.get();
    info_ = std::make_unique<RunInfo>(std::move(services));
  }
  std::vector<std::string> asked_;
  FakeServices* services_;
  std::unique_ptr<RunInfo> info_;
};

// With no current function both the display name and the code are empty, and only the space
// between them remains after SDKM190.
const char kIdleHead[] =
    "---------------\r<SDKM183>:0\r<SDKM184>:0\r<SDKM185>:0.00 KB\ridle\r<SDKM190>: \r"
    "<SDKM186>:0\r";

TEST_F(RunInfoTest, TheSummaryCountsReceivedAndFailedRequests) {
  EXPECT_EQ(info_->GetSummaryText(), "<SDKM181>:0\r<SDKM182>:0\n\r");
  services_->requests = 1234;
  services_->failed = 5;
  EXPECT_EQ(info_->GetSummaryText(), "<SDKM181>:1234\r<SDKM182>:5\n\r");
}

TEST_F(RunInfoTest, AnIdleSessionShowsItsCountersAndNoQueueSection) {
  FakeSession session;
  EXPECT_EQ(info_->GetSessionText(&session), kIdleHead);
  // SDKM189, the heading of the queue section, is fetched even though an empty queue leaves that
  // section out.
  EXPECT_EQ(asked_, (std::vector<std::string>{"SDKM183", "SDKM184", "SDKM185", "SDKM190", "SDKM186",
                                              "SDKM189"}));
}

TEST_F(RunInfoTest, RequestVolumeInKilobytesWithTwoDecimals) {
  // A kilobyte is 1024 bytes: 1,536,000 / 1024 = 1500. 1023 bytes are 0.999 and round up to 1.00,
  // and the last volume does not fit in 32 bits.
  const std::pair<double, const char*> cases[] = {{0, "0.00"},
                                                  {512, "0.50"},
                                                  {1'536'000, "1500.00"},
                                                  {1023, "1.00"},
                                                  {5'000'000'000.0, "4882812.50"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(KilobyteText(bytes), text) << bytes;
}

TEST_F(RunInfoTest, ABusySessionListsItsWaitingRequestsWithNamesAndWaitingTimes) {
  services_->names = {{"GetAccInfo", "Accounts"}, {"Payment", "Pay"}};
  FakeSession session;
  session.requests = 7;
  session.failures = 2;
  session.bytes = 2048;
  session.function = "GetAccInfo";
  session.status = "serving";
  session.queue_count = 2;
  // The second value is the time of queuing. With the clock at 1000 the requests have waited 10
  // and 0; the unknown one shows an empty name, hence its two spaces.
  session.queue = {{"Payment", 990}, {"Unknown", 1000}};
  EXPECT_EQ(info_->GetSessionText(&session),
            "---------------\r<SDKM183>:7\r<SDKM184>:2\r<SDKM185>:2.00 KB\rserving\r"
            "<SDKM190>:Accounts GetAccInfo\r<SDKM186>:2\r"
            "---------------\r<SDKM189>\r1 Pay ~Payment:10\r2  ~Unknown:0\r");

  // The queue was counted but its requests were taken meanwhile: the heading alone.
  session.queue.clear();
  EXPECT_EQ(info_->GetSessionText(&session),
            "---------------\r<SDKM183>:7\r<SDKM184>:2\r<SDKM185>:2.00 KB\rserving\r"
            "<SDKM190>:Accounts GetAccInfo\r<SDKM186>:2\r---------------\r<SDKM189>\r");
}

TEST_F(RunInfoTest, WithoutASessionTheLastTextStaysAndAStoreErrorKeepsIt) {
  EXPECT_EQ(info_->GetSessionText(static_cast<const SessionFigures*>(nullptr)), "");
  FakeSession session;
  info_->GetSessionText(&session);
  asked_.clear();
  // Without a session the text of the previous call is returned.
  EXPECT_EQ(info_->GetSessionText(static_cast<const SessionFigures*>(nullptr)), kIdleHead);
  EXPECT_EQ(asked_.size(), 6u);  // the labels are fetched all the same

  services_->store_fails = true;
  // The changed count would show up if the failed call had stored a partial text; the idle text
  // returned below proves that it did not.
  session.requests = 9;
  EXPECT_THROW(info_->GetSessionText(&session), TException);
  services_->store_fails = false;
  EXPECT_EQ(info_->GetSessionText(static_cast<const SessionFigures*>(nullptr)), kIdleHead);
}

}  // namespace
