// MutexRunning over the platform's process markers: one holder per name, the text kept to the
// block's 127 bytes, and the create-false call closing only the handle it is given.
#include "framework/types/running_marker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "../../platform/scratch_folder.h"
#include "qvplatform/process_marker.h"

namespace {

class MutexRunningTest : public ::testing::Test {
 protected:
  platform_test::ScratchRuntimeFolder runtime_;
};

TEST_F(MutexRunningTest, FirstCallerHoldsTheMarkerAndAnotherProcessIsRefused) {
  const std::string name = "QuayView MutexRunning";
  ASSERT_TRUE(MutexRunning(nullptr, "running", true, name));
  std::string text;
  ASSERT_TRUE(platform::ReadProcessMarkerText(name, &text));
  EXPECT_EQ(text, "running");

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(MutexRunning(nullptr, "second", true, name) ? 1 : 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process must get false";

  // A second create in this process is refused too and leaves the text unchanged.
  EXPECT_FALSE(MutexRunning(nullptr, "again", true, name));
  ASSERT_TRUE(platform::ReadProcessMarkerText(name, &text));
  EXPECT_EQ(text, "running");
}

TEST_F(MutexRunningTest, TextIsKeptToTheBlockSize) {
  const std::string name = "marker-long-text";
  ASSERT_TRUE(MutexRunning(nullptr, std::string(300, 'x'), true, name));
  std::string text;
  ASSERT_TRUE(platform::ReadProcessMarkerText(name, &text));
  EXPECT_EQ(text, std::string(127, 'x'));

  const std::string withNul("ab\0cd", 5);
  ASSERT_TRUE(MutexRunning(nullptr, withNul, true, "marker-nul"));
  ASSERT_TRUE(platform::ReadProcessMarkerText("marker-nul", &text));
  EXPECT_EQ(text, "ab");
}

TEST_F(MutexRunningTest, CreateFalseClosesOnlyTheHandleItIsGiven) {
  platform::ProcessMarker other;
  ASSERT_EQ(other.Acquire("marker-other"), platform::MarkerAcquire::kAcquired);
  ASSERT_TRUE(MutexRunning(nullptr, "kept", true, "marker-kept"));

  EXPECT_TRUE(MutexRunning(&other, "", false, "marker-kept"));
  EXPECT_FALSE(other.held());
  EXPECT_TRUE(platform::IsProcessMarkerHeld("marker-kept"));
  EXPECT_TRUE(MutexRunning(nullptr, "", false, ""));
}

TEST_F(MutexRunningTest, AMarkerThatCannotBeMadeGivesFalse) {
  EXPECT_FALSE(MutexRunning(nullptr, "x", true, ""));
}

}  // namespace
