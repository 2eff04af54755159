/*
 * Drives the user log's background thread through a fake environment that records posts, log lines
 * and attachments and supplies the clock. Triggers only ask the thread for work, so a test reads
 * results after waiting for a trace line, mostly by way of Settle(). Counts may be added before
 * the thread starts and after it stops. The last test goes through the process-wide seam and
 * statistics instead of a log of its own.
 */
#include "manager/monitoring/stats/qvsdk_user_log.h"

#include <gtest/gtest.h>

#include "fake_statistics_environment.h"
#include "framework/types/base64.h"
#include "manager/core/sessions/monitoring_seam.h"
#include "wait_until.h"

namespace {

// The log owns the environment; the raw pointer kept beside it is valid only until log_ is reset.
class QVSdkUserLogTest : public ::testing::Test {
 protected:
  QVSdkUserLogTest() {
    auto environment = std::make_unique<FakeStatisticsEnvironment>();
    environment_ = environment.get();
    log_ = std::make_unique<QVSdkUserLog>(std::move(environment));
  }

  // Runs a time-out check that writes one line and waits for it: every step triggered before has
  // run by then, since an upload goes before a time-out check.
  void Settle() {
    // The count is taken before the trigger: read afterwards, it could already include the new
    // line, and the wait would not end in success.
    const size_t lines = environment_->TraceLog().size();
    log_->TriggerTimeoutCheck("settle=x,0");
    ASSERT_TRUE(WaitUntil([&] { return environment_->TraceLog().size() > lines; }));
  }

  FakeStatisticsEnvironment* environment_;
  std::unique_ptr<QVSdkUserLog> log_;
};

TEST_F(QVSdkUserLogTest, CountsBeforeStartAndStartsOnceOnTheMainThreadsContainer) {
  log_->AddRequest("100", "u1");
  log_->Start(42);
  log_->Start(43);
  environment_->now = 250;
  // At 250 the first entry is 150 old and is reported, while the second, only 50 old, is not.
  log_->TriggerTimeoutCheck("A=B,100 ;C=D,200 ;");
  ASSERT_TRUE(WaitUntil([&] { return !environment_->TraceLog().empty(); }));
  EXPECT_EQ(environment_->TraceLog(), std::vector<std::string>{"0:Request timeout:A/B/150"});
  EXPECT_EQ(environment_->Attached(), std::vector<uint32_t>{42});
  EXPECT_EQ(log_->Statistics().Snapshot().at("100").at("u1").ReqCnt, 1);
}

TEST_F(QVSdkUserLogTest, TriggersDuringARunningUploadMergeIntoOneMoreUpload) {
  log_->AddRequest("100", "u1");  // never confirmed: every upload posts it again
  log_->Start(1);
  environment_->HoldPosts(true);
  log_->TriggerUpload("first");
  // Waits until the first upload is held inside its post. Without this the later triggers could
  // merge with the first, and one post would be enough for all three.
  environment_->WaitForPosts(1);
  log_->TriggerUpload("second");
  log_->TriggerUpload("third");
  environment_->HoldPosts(false);
  Settle();
  EXPECT_EQ(environment_->Posts().size(), 2u);
  // The trace text is that of the latest trigger, here the one made by Settle().
  EXPECT_EQ(log_->TraceText(), "settle=x,0");
}

TEST_F(QVSdkUserLogTest, AFailingUploadIsLoggedAndTheThreadGoesOn) {
  log_->AddRequest("100", "u1");
  // The upload raises before a reply is used; the thread has to log the error and still serve the
  // time-out check in Settle().
  environment_->raise_on_proxy = true;
  log_->Start(1);
  log_->TriggerUpload("");
  Settle();
  EXPECT_EQ(environment_->SysLog(),
            std::vector<std::string>{"1:Collect runtime log fail#3:QVCrypt is not loaded."});

  environment_->raise_on_proxy = false;
  environment_->Answer(PostAnswer::Replied(Base64::Encode("SUC0000")));
  log_->TriggerUpload("");
  Settle();
  // The snapshot is empty once the confirmed reply has taken off the user's only request.
  EXPECT_TRUE(log_->Statistics().Snapshot().empty());
}

TEST_F(QVSdkUserLogTest, StopEndsTheThreadForGoodAndCountingGoesOn) {
  log_->Start(1);
  Settle();
  log_->Stop();  // returns: the thread saw the stop event
  // A start after Stop() attaches nothing, so the list below still holds only 1.
  log_->Start(2);
  log_->AddRequest("100", "u1");
  EXPECT_EQ(environment_->Attached(), std::vector<uint32_t>{1});
  EXPECT_EQ(log_->Statistics().Snapshot().at("100").at("u1").ReqCnt, 1);
  log_.reset();
}

TEST_F(QVSdkUserLogTest, DestroyingAStartedLogEndsItsThread) {
  log_->Start(1);
  log_.reset();
  SUCCEED();
}

// Records the system-check requests that reach it.
class RecordingSeam : public MonitoringSeam {
 public:
  void RunSystemCheck() override { ++checks; }
  int checks = 0;
};

TEST(StatisticsMonitoringTest, TheSessionsReportsReachTheProcessStatistics) {
  RecordingSeam check;
  // The installed seam is global and check is a local, so the former seam is kept and put back at
  // the end; otherwise a dangling pointer would stay installed.
  MonitoringSeam* const before = InstallMonitoring(&check);
  EXPECT_EQ(InstallStatisticsMonitoring(), &check);

  Monitoring().AddRequest("seam-corp", "u");
  Monitoring().AddBytes("seam-corp", "u", 5'000'000'000ull);
  Monitoring().AddFailure("seam-corp", "u", "F", "E");
  Monitoring().AddQueueBusy("seam-corp", "u");
  Monitoring().AddQueueFull("seam-corp", "u");
  Monitoring().RunSystemCheck();

  const QVSdkInfo info = QVSdkUserLog::Instance().Statistics().Snapshot().at("seam-corp").at("u");
  EXPECT_EQ(info.ReqCnt, 1);
  EXPECT_EQ(info.ReqFail, 1);
  EXPECT_EQ(info.ReqByte, 4'294'967'295u);  // a count past 32 bits is held at the largest
  // One entry is ten characters long: a time such as "09:15:02", a space and a comma.
  EXPECT_EQ(info.QueueBusy.size(), 10u);
  EXPECT_EQ(info.QueueFull.size(), 10u);
  EXPECT_EQ(check.checks, 1);
  InstallMonitoring(before);
}

}  // namespace
