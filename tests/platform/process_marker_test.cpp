/*
 * Exercises named process markers with real processes. The fixture gives each test a scratch
 * runtime folder and two pipes, over which a forked child and its parent take turns. The order is
 * Fork, WaitReady, then Go where the child's body has to run, then Join. Owners take a marker and
 * set its text, while outsiders ask whether it is held and read that text. The escaping of names
 * into file names is tested apart, without a second process.
 */
#include "qvplatform/process_marker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace platform {
namespace {

TEST(ProcessMarkerFileName, KeepsSafeBytesAndEscapesTheRest) {
  // A dot is escaped in first place and kept elsewhere, so ".." becomes "%2E." plus ".marker". An
  // empty name gives an empty result without the suffix.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"com.quayview.QVSdkManager", "com.quayview.QVSdkManager.marker"},
      {"QuayView MutexRunning", "QuayView%20MutexRunning.marker"},
      {"../x", "%2E.%2Fx.marker"},
      {"..", "%2E..marker"},
      {"a\\b/c", "a%5Cb%2Fc.marker"},
      {"100%", "100%25.marker"},
      {"\xD6\xD0-_", "%D6%D0-_.marker"},
      {"", ""},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(ProcessMarkerFileName(name), file) << name;
}

class ProcessMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(runtime_.path().empty());
    ASSERT_EQ(::pipe(to_parent_), 0);
    ASSERT_EQ(::pipe(to_child_), 0);
  }
  void TearDown() override {
    for (int fd : {to_parent_[0], to_parent_[1], to_child_[0], to_child_[1]}) ::close(fd);
  }

  // Runs `body` in a child process after the parent says go; the child's exit code is its result.
  // The child signals with one byte once `ready` has run.
  pid_t Fork(const std::function<int()>& ready, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = ready ? ready() : 0;
      // The code of `ready` doubles as the byte sent, so WaitReady() returning 0 means it
      // succeeded. Any other code skips `body` and becomes the exit code.
      char byte = static_cast<char>(code);
      // _exit leaves without running the static destructors and stdio flushes that the child
      // inherited from the test program.
      if (::write(to_parent_[1], &byte, 1) != 1) ::_exit(90);
      if (code == 0 && ::read(to_child_[0], &byte, 1) == 1) code = body ? body() : 0;
      ::_exit(code);
    }
    return pid;
  }
  char WaitReady() {
    // A value other than 0, so that a read that brings nothing is not taken for success.
    char byte = 99;
    EXPECT_EQ(::read(to_parent_[0], &byte, 1), 1);
    return byte;
  }
  void Go() { ASSERT_EQ(::write(to_child_[1], "g", 1), 1); }
  int Join(pid_t pid) {
    int wstatus = 0;
    EXPECT_EQ(::waitpid(pid, &wstatus, 0), pid);
    // A child ended by a signal has no exit code; 100 keeps it apart from the codes the bodies
    // return.
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 100;
  }

  platform_test::ScratchRuntimeFolder runtime_;
  int to_parent_[2] = {-1, -1};
  int to_child_[2] = {-1, -1};
};

TEST_F(ProcessMarkerTest, HeldByOneProcessRefusedToAnotherWhichReadsItsText) {
  const std::string name = "QuayView MutexRunning";
  ProcessMarker marker;
  std::string error;
  ASSERT_EQ(marker.Acquire(name, &error), MarkerAcquire::kAcquired) << error;
  ASSERT_TRUE(marker.SetText("C:\\QuayView\\Bin\\QVSdkManager.exe"));
  EXPECT_EQ(marker.Text(), "C:\\QuayView\\Bin\\QVSdkManager.exe");

  // Test failures recorded in the child would not reach the parent, so each step has its own exit
  // code, which Join hands back.
  const pid_t child = Fork(nullptr, [&] {
    ProcessMarker second;
    std::string why;
    if (second.Acquire(name, &why) != MarkerAcquire::kHeldElsewhere) return 1;
    if (why.find("held by another process") == std::string::npos) return 2;
    if (!IsProcessMarkerHeld(name)) return 3;
    std::string text;
    if (!ReadProcessMarkerText(name, &text) || text != "C:\\QuayView\\Bin\\QVSdkManager.exe") {
      return 4;
    }
    return 0;
  });
  ASSERT_EQ(WaitReady(), 0);
  Go();
  EXPECT_EQ(Join(child), 0);

  // A second owner inside this process is refused too.
  ProcessMarker same_process;
  EXPECT_EQ(same_process.Acquire(name), MarkerAcquire::kHeldElsewhere);

  marker.Release();
  EXPECT_FALSE(IsProcessMarkerHeld(name));
  std::string text;
  EXPECT_FALSE(ReadProcessMarkerText(name, &text, &error));
  EXPECT_NE(error.find("is not held"), std::string::npos) << error;
  // A new owner starts with an empty text, although the last one had set a path.
  ASSERT_EQ(same_process.Acquire(name), MarkerAcquire::kAcquired);
  EXPECT_EQ(same_process.Text(), "");
}

TEST_F(ProcessMarkerTest, MarkerOfAnEndedProcessIsFreeAgain) {
  const std::string name = "com.quayview.QVSdkManager";
  const pid_t child = Fork(
      [&] {
        static ProcessMarker held;  // lives until the child is killed
        if (held.Acquire(name) != MarkerAcquire::kAcquired) return 1;
        return held.SetText("pid text") ? 0 : 2;
      },
      [] {
        ::pause();
        return 0;
      });
  // Go is not called in this test: the child stays blocked in Fork's read, holding the marker,
  // until SIGKILL ends it.
  ASSERT_EQ(WaitReady(), 0);
  ProcessMarker marker;
  EXPECT_EQ(marker.Acquire(name), MarkerAcquire::kHeldElsewhere);
  std::string text;
  ASSERT_TRUE(ReadProcessMarkerText(name, &text));
  EXPECT_EQ(text, "pid text");

  ::kill(child, SIGKILL);
  // Waiting for the child makes sure that it has ended before the marker is looked at.
  Join(child);
  EXPECT_FALSE(IsProcessMarkerHeld(name));
  ASSERT_EQ(marker.Acquire(name), MarkerAcquire::kAcquired);
  EXPECT_EQ(marker.Text(), "");  // the killed owner's text is gone
}

TEST_F(ProcessMarkerTest, NamesStayInsideTheTemporaryFolder) {
  ProcessMarker marker;
  ASSERT_EQ(marker.Acquire("../escape"), MarkerAcquire::kAcquired);
  EXPECT_TRUE(std::filesystem::exists(runtime_.path() + "qvsdk/%2E.%2Fescape.marker"));
  EXPECT_FALSE(std::filesystem::exists(runtime_.path() + "escape"));
  EXPECT_FALSE(std::filesystem::exists(runtime_.path() + "escape.marker"));

  std::string error;
  // A failed Acquire also gives up the marker held until then, here "../escape".
  EXPECT_EQ(marker.Acquire("", &error), MarkerAcquire::kFailed);
  EXPECT_FALSE(marker.held());
  EXPECT_FALSE(marker.SetText("x", &error));
  EXPECT_EQ(marker.Acquire(std::string(300, 'n'), &error), MarkerAcquire::kFailed);
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
