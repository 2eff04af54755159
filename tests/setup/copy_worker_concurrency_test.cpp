// The copy worker on its own thread: the window pauses it between files, lets it go on, or tells
// it to quit; the file names travel with each message.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "installation/test_installation.h"
#include "qvplatform/file_system.h"
#include "setup/copy_worker.h"

namespace {

using namespace std::chrono_literals;

// The twenty small files give the worker enough steps to be stopped between. The queue and the
// gate are shared with its thread, so a test has to join the worker before the fixture is
// destroyed.
class CopyWorker : public ::testing::Test {
 protected:
  CopyWorker() {
    source_ = installation_.NewFolder("source");
    target_ = installation_.NewFolder("target");
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(fs_.WriteFile(source_ + "f" + std::to_string(i), "content").ok());
    }
  }
  CopyJob MakeJob() { return CopyJob({&queue_, source_, target_, {}}, gate_, "", target_, fs_); }

  qvtest::TestInstallation installation_;
  platform::FileSystem& fs_ = platform::DefaultFileSystem();
  std::string source_, target_;
  CopyProgressQueue queue_;
  WorkerGate gate_;
};

TEST_F(CopyWorker, PausedWorkerPostsNothingUntilResumed) {
  // Paused before the thread starts; otherwise the worker could post a file before the pause took
  // effect.
  gate_.Pause();
  CopyJob job = MakeJob();
  std::thread worker([&] { job.Run(); });
  std::this_thread::sleep_for(50ms);
  // TryTake returns at once when the queue is empty, where Wait would block here.
  EXPECT_FALSE(queue_.TryTake().has_value());
  gate_.Resume();
  std::vector<CopyProgress> messages;
  do {
    messages.push_back(queue_.Wait());
  } while (messages.back().wParam < kCopyFinished);
  worker.join();
  // Twenty files give one message each, and the final message makes 21.
  ASSERT_EQ(messages.size(), 21u);
  EXPECT_EQ(messages.back().lParam, 0);
  EXPECT_EQ(messages[0].folder, target_);
  EXPECT_EQ(messages[0].file, "f0");
  std::string copied;
  EXPECT_TRUE(fs_.ReadFile(target_ + "f19", &copied).ok());
}

TEST_F(CopyWorker, QuitStopsBetweenFilesWithoutAFinalMessage) {
  gate_.Pause();
  CopyJob job = MakeJob();
  std::thread worker([&] { job.Run(); });
  // Quit also has to wake a paused worker, or the join would never return.
  gate_.Quit();
  worker.join();
  EXPECT_FALSE(queue_.TryTake().has_value());
  // The uninstall list is not written for a copy that was cut short.
  EXPECT_FALSE(fs_.Exists(target_ + "Uninstall.un"));
}

}  // namespace
