// The Plugin folder's files: a plug-in is loaded only under a bare file name and only while its
// file has the digest its download recorded; the library of an uninstalled plug-in stays loaded
// while a request holds the plug-in and is freed when the last one lets it go.
#include "manager/core/plugins/plugin_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/types/t_exception.h"
#include "installation/test_installation.h"
#include "qvplatform/file_system.h"
#include "qvplatform/modules.h"

namespace {

constexpr char kName[] = "libConvDouble_whole.so";

std::string Failure(const std::function<void()>& call) {
  try {
    call();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "no failure";
}

class PluginFilesTest : public ::testing::Test {
 protected:
  PluginFilesTest() {
    installation_.Install({QV_TEST_CONVERSION_PLUGIN, "Plugin/libConvDouble_whole.so"});
  }
  std::string Bytes() {
    std::string bytes;
    EXPECT_TRUE(platform::DefaultFileSystem().ReadFile(path_, &bytes).ok());
    return bytes;
  }

  qvtest::TestInstallation installation_{
      qvtest::InstallationPlan().InstallPathValue().Folders({"Plugin"})};
  const std::string path_ = installation_.File(std::string("Plugin/") + kName);
};

TEST_F(PluginFilesTest, OnlyTheFileAsDownloadedIsLoaded) {
  EXPECT_EQ(manager::PluginFolderPath(), installation_.install() + "Plugin\\");
  // Nothing recorded: not downloaded from the bank.
  EXPECT_EQ(Failure([] { manager::CheckPluginFile(kName); }), std::string("SDKM244  ;") + kName);
  const std::string bytes = Bytes();
  manager::RecordPluginDigest(kName, manager::Sha256Hex(bytes));
  EXPECT_EQ(Failure([] { manager::CheckPluginFile(kName); }), "no failure");
  // Changed after the download.
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(path_, bytes + "x").ok());
  EXPECT_EQ(Failure([] { (void)manager::LoadCheckedPlugin(kName); }),
            std::string("SDKM244  ;") + kName);
  EXPECT_EQ(platform::FindLoadedModule(path_), nullptr);
  // Names that are no bare plug-in file name, and a file that is not there.
  EXPECT_EQ(Failure([] { manager::CheckPluginFile("../Plugin/libConvDouble_whole.so"); }),
            "SDKM243  ;../Plugin/libConvDouble_whole.so");
  EXPECT_EQ(Failure([] { manager::CheckPluginFile("Conv.dll"); }), "SDKM243  ;Conv.dll");
  EXPECT_NE(Failure([] { manager::CheckPluginFile("libAbsent.so"); }), "no failure");
  EXPECT_EQ(manager::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(PluginFilesTest, AnUninstalledPluginsLibraryGoesWithTheLastRequestThatHoldsIt) {
  manager::RecordPluginDigest(kName, manager::Sha256Hex(Bytes()));
  manager::ConversionPluginSlot slot;
  slot.Set(manager::LoadCheckedPlugin(kName));
  ASSERT_NE(platform::FindLoadedModule(path_), nullptr);
  std::shared_ptr<manager::ConversionPlugin> request = slot.Get();  // a request inside it
  slot.Set(nullptr);                                                // uninstalled
  EXPECT_NE(platform::FindLoadedModule(path_), nullptr);
  QVString context;
  EXPECT_NE(request->RequestConversion("still served", context), "");
  request.reset();
  EXPECT_EQ(platform::FindLoadedModule(path_), nullptr);
}

}  // namespace
