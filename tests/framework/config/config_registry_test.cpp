// Registry reads served from "__Config.ini" in the user's private temporary folder when the
// store names the product family's application, and from the registry otherwise.
#include "framework/config/config_registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "framework/bindings/gdm.h"
#include "framework/bindings/gdm_store_access.h"
#include "qvplatform/paths.h"
#include "store/gdm_installation.h"

namespace {

// In the file, the same key is a section named by the root key's number in hex, a backslash and
// this subkey: 80000002 for the local machine, 80000001 for the current user.
constexpr char kSubkey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";

// Gives each test a runtime folder of its own and one registry value, "/from/registry/". Tests
// write a different value to the file, so the result tells which source answered.
class ConfigRegistryTest : public gdm_test::GdmFixture {
 protected:
  void SetUp() override {
    GdmFixture::SetUp();
    previousStore_ = SetModuleStoreAccess(&GdmStoreAccess());  // as the module's start does
    const char* old = ::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    if (old != nullptr) oldRuntimeDir_ = old;
    runtimeDir_ = (installation_.root() / "run").string();
    std::filesystem::create_directories(runtimeDir_);
    ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::Create(platform::kHKeyLocalMachine, kSubkey, &key),
              platform::RegStatus::kOk);
    ASSERT_EQ(key.WriteString("InstallPath", "/from/registry/"), platform::RegStatus::kOk);
  }
  void TearDown() override {
    // An empty optional means the variable was not set, which differs from set but empty; it is
    // then removed again.
    if (oldRuntimeDir_) {
      ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    SetModuleStoreAccess(previousStore_);
    GdmFixture::TearDown();
  }

  // Asks for the folder at each call, after SetUp has changed XDG_RUNTIME_DIR. The file name is
  // appended directly, so the folder must end with a separator.
  std::string ConfigFile() {
    std::string folder;
    EXPECT_TRUE(platform::UserTempFolder(&folder).ok());
    return folder + "__Config.ini";
  }
  // The mode is set by chmod once the stream has closed, because the umask would take bits away
  // from a mode given at creation, and the 0666 case needs them all.
  void WriteConfig(const std::string& text, mode_t mode = 0600) {
    const std::string path = ConfigFile();
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
  }

  StoreAccess* previousStore_ = nullptr;
  std::string runtimeDir_;
  std::optional<std::string> oldRuntimeDir_;
};

TEST_F(ConfigRegistryTest, WithoutTheProductFamilysNameTheRegistryIsRead) {
  WriteConfig("[80000002\\SOFTWARE\\ZRT\\QvSdk\\Application]\r\nInstallPath=/from/file/\r\n");
  EXPECT_EQ(ReadConfigRegistryKey(platform::kHKeyLocalMachine, kSubkey, "InstallPath"),
            "/from/registry/");
  // Begins with the letters of "QvSdk" but is another name, so a matching prefix does not select
  // the file.
  GDM::SetString("SYS:BASE:APPNAM", "QVSdkManager");
  RegistryValueMap values;
  EXPECT_TRUE(ReadConfigMachineKey(kSubkey, values));
  EXPECT_EQ(values["InstallPath"], "/from/registry/");
}

// Registry value names compare ignoring ASCII letter case, in the registry and in the file alike,
// whether one value is read or the whole key is looked up afterwards.
TEST_F(ConfigRegistryTest, ValueNamesIgnoreLetterCase) {
  for (const char* appName : {"QvSdk", "QuayView"}) {
    SCOPED_TRACE(appName);
    GDM::SetString("SYS:BASE:APPNAM", appName);
    // The file holds the same value as the registry, so the expectations hold whichever source
    // answers for the name.
    WriteConfig("[80000002\\SOFTWARE\\ZRT\\QvSdk\\Application]\r\nInstallPath=/from/registry/\r\n");
    for (const char* name : {"installpath", "INSTALLPATH", "InstallPath"}) {
      EXPECT_EQ(ReadConfigRegistryKey(platform::kHKeyLocalMachine, kSubkey, name),
                "/from/registry/");
      RegistryValueMap values;
      EXPECT_TRUE(ReadConfigMachineKey(kSubkey, values));
      // The map itself must compare names without case: the key was stored as "InstallPath" and is
      // looked up in other spellings.
      const auto found = values.find(name);
      ASSERT_NE(found, values.end());
      EXPECT_EQ(found->second, "/from/registry/");
    }
  }
}

TEST_F(ConfigRegistryTest, TheFileServesTheFamilysApplication) {
  GDM::SetString("SYS:BASE:APPNAM", "QuayView");
  RegistryValueMap values;
  // No file exists yet. Once the application's name selects the file, there is no falling back:
  // the registry holds InstallPath, yet the key read fails and the single value is empty.
  EXPECT_FALSE(ReadConfigMachineKey(kSubkey, values));
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(ReadConfigRegistryKey(platform::kHKeyLocalMachine, kSubkey, "InstallPath"), "");

  WriteConfig(
      "[80000002\\SOFTWARE\\ZRT\\QvSdk\\Application]\r\nInstallPath=/from/file/\r\n"
      "[80000001\\SOFTWARE\\ZRT\\QvSdk\\Application]\r\nUser=1\r\n");
  // The application name is matched without regard to case too.
  GDM::SetString("SYS:BASE:APPNAM", "QUAYVIEW");
  EXPECT_TRUE(ReadConfigMachineKey(kSubkey, values));
  // Only the 80000002 section is returned; User belongs to 80000001 and must not leak into the
  // machine key.
  EXPECT_EQ(values, (RegistryValueMap{{"InstallPath", "/from/file/"}}));
  EXPECT_EQ(ReadConfigRegistryKey(platform::kHKeyLocalMachine, kSubkey, "installpath"),
            "/from/file/");
  EXPECT_EQ(ReadConfigRegistryKey(platform::kHKeyCurrentUser, kSubkey, "USER"), "1");

  QVProperty record;
  record["Kept"] = "k";
  // A section missing from an existing file is no failure for this overload: it returns true and
  // leaves the caller's record as it was.
  EXPECT_TRUE(ReadConfigRegistryKey(platform::kHKeyLocalMachine, "SOFTWARE\\Absent", record));
  EXPECT_EQ(record.size(), 1u);
  EXPECT_EQ(ReadConfigRegistryKey(platform::kHKeyLocalMachine, "SOFTWARE\\Absent", "x"), "");
}

TEST_F(ConfigRegistryTest, AFileOthersCanWriteOrALinkIsNotUsed) {
  GDM::SetString("SYS:BASE:APPNAM", "QuayView");
  // Mode 0666 lets other users write the file, so it is refused although its content is well
  // formed. The result is a failed read, not a registry read.
  WriteConfig("[80000002\\SOFTWARE\\ZRT\\QvSdk\\Application]\r\nInstallPath=/planted/\r\n", 0666);
  RegistryValueMap values;
  EXPECT_FALSE(ReadConfigMachineKey(kSubkey, values));
  EXPECT_TRUE(values.empty());

  const std::string elsewhere = (installation_.root() / "planted.ini").string();
  std::ofstream(elsewhere, std::ios::binary)
      << "[80000002\\SOFTWARE\\ZRT\\QvSdk\\Application]\r\nInstallPath=/planted/\r\n";
  ::chmod(elsewhere.c_str(), 0600);
  // The earlier file has to go first, since create_symlink throws when the path exists. The link's
  // target has mode 0600, so being a link is the only ground left for refusal.
  std::filesystem::remove(ConfigFile());
  std::filesystem::create_symlink(elsewhere, ConfigFile());
  EXPECT_FALSE(ReadConfigMachineKey(kSubkey, values));
  EXPECT_EQ(ReadConfigRegistryKey(platform::kHKeyLocalMachine, kSubkey, "InstallPath"), "");
}

TEST_F(ConfigRegistryTest, AThreadTheStoreRefusesReadsTheRegistry) {
  GDM::SetString("SYS:BASE:APPNAM", "QuayView");
  std::string seen;
  // No file is written here, so choosing the file would give an empty string; "/from/registry/"
  // proves the other path. The join comes before seen is read, so the two threads do not race on
  // it.
  std::thread([&] {
    ::testing::internal::CaptureStderr();
    seen = ReadConfigRegistryKey(platform::kHKeyLocalMachine, kSubkey, "InstallPath");
    ::testing::internal::GetCapturedStderr();
  }).join();
  EXPECT_EQ(seen, "/from/registry/");
}

}  // namespace
