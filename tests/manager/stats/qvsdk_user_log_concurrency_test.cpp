// Request threads add while the statistics thread uploads and takes delivered counts off: no
// count is lost or sent twice.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fake_statistics_environment.h"
#include "framework/types/base64.h"
#include "manager/monitoring/stats/qvsdk_user_log.h"
#include "wait_until.h"

namespace {

// The sum of the ReqCnt values of every user in a posted request.
int SentRequests(const std::string& request) {
  // The statistics are the last parameter of the request and are Base64 encoded, so everything
  // after the eight characters of "&PKGDAT=" is decoded.
  const std::string text = Base64::Decode(request.substr(request.find("&PKGDAT=") + 8));
  const std::string key = "\"ReqCnt\":\"";
  int sum = 0;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    // stoi stops at the value's closing quote, so "ReqCnt":"3" adds 3.
    sum += std::stoi(text.substr(at + key.size()));
  }
  return sum;
}

TEST(QVSdkUserLogConcurrencyTest, AddsDuringUploadsAreSentExactlyOnce) {
  auto owned = std::make_unique<FakeStatisticsEnvironment>();
  FakeStatisticsEnvironment& environment = *owned;
  QVSdkUserLog log(std::move(owned));
  for (int i = 0; i < 1000; ++i) environment.Answer(PostAnswer::Replied(Base64::Encode("SUC0000")));
  log.Start(1);

  constexpr int kThreads = 4;
  constexpr int kReports = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop changes it while the threads run; log is shared by reference
    // and outlives them, since they are joined below.
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kReports; ++i) {
        const std::string cornbr = std::to_string(i % 3);
        log.AddRequest(cornbr, "u" + std::to_string(t));
        log.AddBytes(cornbr, "u" + std::to_string(t), 10);
        // All four threads write to the one user "u" here, while the two calls above keep to a
        // user of their own.
        log.AddQueueBusy(cornbr, "u");
        if (i % 50 == 0) log.TriggerUpload("trace " + std::to_string(i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  log.TriggerUpload("");
  // The time-out check runs after the pending upload, so its trace line shows that the last upload
  // is over and the posts can be read.
  log.TriggerTimeoutCheck("done=x,0");
  ASSERT_TRUE(WaitUntil([&] { return !environment.TraceLog().empty(); }));

  int sent = 0;
  for (const RecordedPost& post : environment.Posts()) sent += SentRequests(post.data);
  int left = 0;
  for (const auto& [cornbr, group] : log.Statistics().Snapshot()) {
    for (const auto& [login, info] : group) left += info.ReqCnt;
  }
  // The sum, 4 * 300 = 1200, would also hold if nothing had been uploaded; the next check rules
  // that out.
  EXPECT_EQ(sent + left, kThreads * kReports);
  EXPECT_EQ(left, 0);
}

}  // namespace
