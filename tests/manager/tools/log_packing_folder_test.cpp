// Where the packed logs go without a work folder of the caller's: the user's data folder, which
// outlives a logout, never the temporary folder that a logout clears; the work folder is the
// user's only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "manager/tools/log_packing/log_packing.h"
#include "platform/scoped_environment.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "tools_fakes.h"
#include "tools_test_support.h"

namespace {

TEST(LogPackingFolderTest, TheArchiveGoesIntoTheUsersDataFolderOnly) {
  tools_test::ToolsEnvironment env;
  const std::string data = env.installation().NewFolder("data");
  const std::string runtime = env.installation().NewFolder("runtime");
  ScopedEnvironment environment("XDG_DATA_HOME", data);
  environment.Set("XDG_RUNTIME_DIR", runtime);
  ASSERT_TRUE(platform::DefaultFileSystem().CreateFolder(env.install() + "Log/2026/").ok());
  ASSERT_TRUE(
      platform::DefaultFileSystem().WriteFile(env.install() + "Log/2026/SysLog.txt", "x\r\n").ok());
  tools_test::BracketDecoder decoder;
  manager::LogPacking packing(decoder, platform::DefaultFileSystem(), tools_test::FixedDay);
  packing.Run();

  const std::string work = platform::WithClosingSeparator(data) + "qvsdk/QVSDKTemp";
  EXPECT_EQ(env.Boxes(), (std::vector<std::string>{"SDKM195" + work + "/20260305.zip"}));
  EXPECT_TRUE(platform::DefaultFileSystem().Exists(work + "/20260305.zip"));
  struct stat st;
  ASSERT_EQ(::stat(work.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_FALSE(
      platform::DefaultFileSystem().Exists(platform::JoinPath(runtime, "qvsdk/QVSDKTemp")));
}

}  // namespace
