/*
 * Derives the installation folder from the registry's InstallPath value and checks which values
 * count as usable and what overrides them. The fixture gives the process a file-backed registry in
 * a scratch folder, so a test reads back what its own Write stored. InstallBinPath follows
 * InstallPath throughout: it is empty when that is empty.
 */
#include "qvplatform/installation.h"

#include <gtest/gtest.h>

#include "qvplatform/registry.h"
#include "registry_test_support.h"
#include "scratch_folder.h"

namespace {

using platform::kApplicationKey;
using platform::kHKeyLocalMachine;
using platform::RegStatus;
using platform::RegValue;

class InstallationTest : public ::testing::Test {
 protected:
  void Write(const RegValue& value) {
    ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kApplicationKey, value), RegStatus::kOk);
  }

  // The order matters: the registry needs the folder's path, and installed_ is destroyed before
  // the registry it points to.
  platform_test::ScratchFolder temp_;
  platform::FileRegistry registry_{temp_.path() + "reg"};
  registry_test::ScopedProcessRegistry installed_{&registry_};
};

TEST_F(InstallationTest, FolderComesFromTheRegistryWithAClosingSlash) {
  EXPECT_EQ(platform::InstallPath(), "");
  EXPECT_EQ(platform::InstallBinPath(), "");

  Write(RegValue::Sz("installpath", "/opt/qvsdk"));
  EXPECT_EQ(platform::InstallPath(), "/opt/qvsdk/");
  EXPECT_EQ(platform::InstallBinPath(), "/opt/qvsdk/Bin/");
  // The name differs from the first write in letter case alone, and a path already closed gains no
  // second slash.
  Write(RegValue::Sz("InstallPath", "/opt/qvsdk/"));
  EXPECT_EQ(platform::InstallPath(), "/opt/qvsdk/");
}

TEST_F(InstallationTest, UnusableValuesMeanNoInstallation) {
  registry_test::LogCapture log;
  Write(RegValue::Dword("InstallPath", 7));
  EXPECT_EQ(platform::InstallPath(), "");
  Write(RegValue::Sz("InstallPath", "opt/qvsdk/"));  // relative: would name the current folder
  EXPECT_EQ(platform::InstallPath(), "");
  EXPECT_EQ(platform::InstallBinPath(), "");
  EXPECT_TRUE(log.Contains("\"opt/qvsdk/\" is not an absolute path"));
}

TEST_F(InstallationTest, TestHookWinsOverTheRegistry) {
  Write(RegValue::Sz("InstallPath", "/opt/qvsdk/"));
  platform::SetInstallPathForTesting("/tmp/inst");
  EXPECT_EQ(platform::InstallPath(), "/tmp/inst/");
  EXPECT_EQ(platform::InstallBinPath(), "/tmp/inst/Bin/");
  // An empty override still hides the registry's path; std::nullopt lifts the override.
  platform::SetInstallPathForTesting("");
  EXPECT_EQ(platform::InstallPath(), "");
  platform::SetInstallPathForTesting(std::nullopt);
  EXPECT_EQ(platform::InstallPath(), "/opt/qvsdk/");
}

}  // namespace
