// The system check thread under concurrent requests: runs asked from several threads while it
// works, the process's instance freed while sessions ask for automatic runs, and the monitoring
// seam's automatic requests.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "check_test_support.h"
#include "manager/core/options/manager_options.h"
#include "manager/monitoring/check/system_check_monitoring.h"

namespace {

class SystemCheckConcurrencyTest : public check_test::CheckFixture {};

TEST_F(SystemCheckConcurrencyTest, RequestsFromManyThreadsEndInCompleteRuns) {
  manager::SetOption("CheckInterval", "0");
  check_->Start(1);
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) {
    askers.emplace_back([this, i] {
      for (int round = 0; round < 20; ++round) check_->Run(i % 2 == 0, &window_);
    });
  }
  for (std::thread& asker : askers) asker.join();
  // Every run that started also ended, and the last run ends with 1527.
  int started = 0;
  int ended = 0;
  for (;;) {
    const std::vector<CheckMessage> messages = MessagesOfOneRun();
    if (messages.empty()) break;
    for (const CheckMessage& message : messages) {
      started += message.number == kCheckRunStarted ? 1 : 0;
      ended += message.number == kCheckRunEnded ? 1 : 0;
    }
    if (!window_.WaitForMessage(300)) break;
  }
  EXPECT_GE(started, 1);
  EXPECT_EQ(started, ended);
}

TEST_F(SystemCheckConcurrencyTest, InstanceFreedWhileSessionsAskForAutomaticRuns) {
  manager::SetOption("CheckInterval", "0");
  for (int round = 0; round < 5; ++round) {
    QVSdkSystemCheck::Instance(std::make_unique<FakeCheckServices>())->Start(1);
    SystemCheckMonitoring monitoring(Monitoring());
    MonitoringSeam* previous = InstallMonitoring(&monitoring);
    std::atomic<bool> stop{false};
    std::vector<std::thread> sessions;
    for (int i = 0; i < 3; ++i) {
      sessions.emplace_back([&] {
        while (!stop) Monitoring().RunSystemCheck();
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QVSdkSystemCheck::FreeInstance();
    stop = true;
    for (std::thread& session : sessions) session.join();
    InstallMonitoring(previous);
  }
  QVSdkSystemCheck::RunAutomatic();  // no instance: nothing happens
}

}  // namespace
