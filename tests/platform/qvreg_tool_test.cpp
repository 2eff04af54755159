// The qvreg tool, run as the installation scripts run it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "qvplatform/registry.h"
#include "registry_test_support.h"
#include "scratch_folder.h"

namespace {

// Starts from the test's own binary, so the working directory does not matter. Three steps up and
// then down into Bin: a test at /w/x/y/test looks for /w/Bin/qvreg.
std::string ToolPath() {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path().parent_path() / "Bin" / "qvreg").string();
}

// `status` is the exit code, or -1 when the command could not be started or was ended by a signal.
struct ToolRun {
  int status;
  std::string out;
};

class QvregTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running.
    if (!std::filesystem::exists(ToolPath())) GTEST_SKIP() << "qvreg is not built";
  }
  // args: already quoted for the shell. errors: standard error in the output, else dropped.
  ToolRun Qvreg(const std::string& args, bool errors = false) {
    // The variable is set for this one command and sends the tool to the scratch folder. Both
    // paths stand in single quotes, so neither may contain one.
    const std::string command = "QVSDK_REGISTRY_DIR='" + folder_ + "' '" + ToolPath() + "' " +
                                args + (errors ? " 2>&1" : " 2>/dev/null");
    ToolRun run{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    // Output longer than the buffer is gathered piece by piece, up to its end, before pclose waits
    // for the command.
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  platform_test::ScratchFolder temp_;
  // Declared after temp_, whose path it needs when it is initialised. The folder itself is not
  // created here, which BadUsageExitsWithTwo relies on.
  std::string folder_ = temp_.path() + "reg";
};

TEST_F(QvregTool, SetGetListDeleteAndWhere) {
  const std::string key = "'SOFTWARE\\ZRT\\QvSdk\\Application'";
  EXPECT_EQ(Qvreg("set HKEY_LOCAL_MACHINE " + key + " InstallPath sz '/opt/q v/'").status, 0);
  // The largest 32-bit number. The tool prints it unsigned, where RegValue::ToText would give -1.
  EXPECT_EQ(Qvreg("set HKEY_LOCAL_MACHINE " + key + " Build dword 4294967295").status, 0);
  EXPECT_EQ(Qvreg("set HKEY_CURRENT_USER " + key + " Who sz me").status, 0);

  // The short root name and the other letter case must lead to the same value.
  const ToolRun get = Qvreg("get HKLM 'software\\zrt\\qvsdk\\application' installpath");
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "/opt/q v/\n");
  EXPECT_EQ(Qvreg("get 0x80000002 " + key + " Build").out, "4294967295\n");
  EXPECT_EQ(Qvreg("list HKEY_LOCAL_MACHINE 'SOFTWARE\\ZRT'").out, "QvSdk\\\n");
  EXPECT_EQ(Qvreg("list HKEY_LOCAL_MACHINE " + key).out,
            "InstallPath=sz:/opt/q v/\nBuild=dword:4294967295\n");

  // Reading the tool's file through the library shows that both agree on folder and format.
  platform::FileRegistry registry(folder_);
  platform::RegValue value;
  ASSERT_EQ(registry.QueryValue(platform::kHKeyCurrentUser, "SOFTWARE\\ZRT\\QvSdk\\Application",
                                "Who", &value),
            platform::RegStatus::kOk);
  EXPECT_EQ(value.text, "me");

  EXPECT_EQ(Qvreg("delete HKLM " + key + " Build").status, 0);
  // Exit code 1 means that the request failed, 2 that the command line was wrong.
  EXPECT_EQ(Qvreg("get HKLM " + key + " Build").status, 1);
  // Deleting a key two levels up takes InstallPath with it.
  EXPECT_EQ(Qvreg("delete HKLM 'SOFTWARE\\ZRT'").status, 0);
  EXPECT_EQ(Qvreg("get HKLM " + key + " InstallPath").status, 1);

  EXPECT_EQ(Qvreg("where").out, folder_ + "/\n");
}

TEST_F(QvregTool, BadUsageExitsWithTwo) {
  EXPECT_EQ(Qvreg("").status, 2);
  EXPECT_EQ(Qvreg("set HKEY_CLASSES_ROOT Key n sz v").status, 2);
  EXPECT_EQ(Qvreg("set HKLM Key n dword -1").status, 2);
  EXPECT_EQ(Qvreg("set HKLM Key n binary 00").status, 2);
  EXPECT_EQ(Qvreg("get HKLM Key").status, 2);
  EXPECT_EQ(Qvreg("frobnicate HKLM Key").status, 2);
  // None of the refused commands may have created the registry folder.
  EXPECT_FALSE(std::filesystem::exists(folder_));
}

// A registry folder refused (another user's, or open to others' writes): the command's own line
// names the cause the registry's line names, not another.
TEST_F(QvregTool, ARefusedFolderIsSaidWithItsCause) {
  struct Case {
    const char* cause;
    std::function<void()> make;
  };
  std::vector<Case> cases = {{"can be written by others (mode 0777)", [&] {
                                std::filesystem::create_directories(folder_);
                                // A separate chmod, as the umask would cut bits from a mode given
                                // at creation.
                                chmod(folder_.c_str(), 0777);
                              }}};
  // Only root can give a folder to another user.
  if (geteuid() == 0) {
    cases.push_back({"is owned by another user (uid 65534", [&] {
                       std::filesystem::create_directories(folder_);
                       chmod(folder_.c_str(), 0700);
                       ASSERT_EQ(chown(folder_.c_str(), 65534, 65534), 0);
                     }});
  }
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.cause);
    // Each case needs a new folder, or the mode and owner set by the last one would remain.
    std::filesystem::remove_all(folder_);
    refused.make();
    const ToolRun run = Qvreg("set HKLM 'SOFTWARE\\ZRT' Name sz value", true);
    EXPECT_EQ(run.status, 1);
    const size_t first = run.out.find(refused.cause);
    ASSERT_NE(first, std::string::npos) << run.out;
    // The cause has to appear twice: in the registry's own line and again after the tool's prefix.
    // Searching from `second` keeps the first mention from counting for both.
    const size_t second = run.out.find("qvreg: cannot set the value: ");
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(refused.cause, second), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("others can write it"), std::string::npos) << run.out;
  }
}

}  // namespace
