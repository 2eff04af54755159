// The user's private data folder, which outlives a logout: where it lies, that it and the folders
// made on the way are the user's only, and that a folder others could write is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/scoped_environment.h"
#include "qvplatform/paths.h"
#include "scratch_folder.h"

namespace platform {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class UserDataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
  platform_test::ScratchFolder scratch_;
  ScopedEnvironment environment_;
};

TEST_F(UserDataFolderTest, LiesUnderTheDataHomeOrTheHomeFolderAndIsPrivate) {
  const struct {
    const char* what;
    std::string data_home;  // XDG_DATA_HOME; empty and relative ones do not count
    std::string expected;
    std::string made;  // a folder the call had to make on the way
  } cases[] = {
      {"data home", scratch_.path() + "data/deep", scratch_.path() + "data/deep/qvsdk/",
       scratch_.path() + "data"},
      {"home", "", scratch_.path() + "home/.local/share/qvsdk/", scratch_.path() + "home/.local"},
      {"relative data home", "relative/data", scratch_.path() + "home/.local/share/qvsdk/",
       scratch_.path() + "home/.local/share"},
  };
  environment_.Set("HOME", scratch_.path() + "home");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    environment_.Set("XDG_DATA_HOME", c.data_home);
    std::string folder;
    const FsStatus status = UserDataFolder(&folder);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(folder, c.expected);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(c.made), 0700u);
    ASSERT_TRUE(UserDataFolder(&folder).ok());  // an existing one is taken again
  }
}

TEST_F(UserDataFolderTest, AFolderOthersCanWriteIsRefusedAndAReadableOneMadePrivate) {
  environment_.Set("XDG_DATA_HOME", scratch_.path());
  const std::string path = scratch_.path() + "qvsdk/";
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  std::string folder;
  ASSERT_TRUE(UserDataFolder(&folder).ok());
  EXPECT_EQ(ModeOf(path), 0700u);

  ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
  folder = "unchanged";
  const FsStatus status = UserDataFolder(&folder);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error().find("data folder \"" + path + "\" can be written by other users"),
            std::string::npos)
      << status.error();
  EXPECT_EQ(folder, "unchanged");
}

TEST_F(UserDataFolderTest, WithoutADataHomeOrAHomeThereIsNone) {
  environment_.Set("XDG_DATA_HOME", "");
  environment_.Set("HOME", "relative/home");
  std::string folder = "unchanged";
  EXPECT_FALSE(UserDataFolder(&folder).ok());
  EXPECT_EQ(folder, "unchanged");
}

}  // namespace
}  // namespace platform
