// PluginManager and the plug-in loader against the real store: the registry kept in the store,
// plug-ins loaded from the Plugin folder only and registered under "PLUGIN:DESC:", the load
// request (message 1227) answered by a handler on the fake main form, calls through gdm, and
// releases, including one that fails half-way.
#include "framework/bindings/plugin_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/bindings/gdm.h"
#include "framework/bindings/plugin_loader.h"
#include "framework/text/message_text_seam.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/literal_text.h"
#include "store/gdm_installation.h"
#include "framework/types/t_exception.h"

namespace {

using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

std::string LoaderError(const std::string& name) {
  try {
    LoadPluginFromPluginFolder(name);
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "loaded";
}

class PluginManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { GDM::GetInstance(); }
  void TearDown() override {
    // The registry outlives nothing of the test: deleting it releases its plug-ins.
    try {
      if (GDM::HasHandle(PluginManager::kInstanceKey) &&
          GDM::GetHandle(PluginManager::kInstanceKey) != 0) {
        delete &PluginManager::GetInstance();
      }
    } catch (const TException&) {
      // The test released the store itself.
    }
    GDM::ReleaseInstanceForTesting();
  }

  // The main form answers 1227 with the loader, as the manager's form will.
  void AnswerLoadRequests() {
    ui_->SetSendHandler([](uint32_t number, int64_t, std::string_view text) -> int64_t {
      return number == PluginManager::kLoadPluginMessage ? HandleLoadPluginMessage(text) : 0;
    });
  }

  std::string Call(const std::string& name, std::string* error = nullptr) {
    std::string result = "none";
    std::string text;
    const int32_t code = GDM::CallPluginFunction(name, "left", "right", result, text);
    if (error != nullptr) *error = text;
    return code == 0 ? result : "code " + std::to_string(code);
  }

  gdm_test::GdmInstallation installation_;
  std::shared_ptr<FakeUserInterface> ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scopedUi_{ui_};
};

TEST_F(PluginManagerTest, TheInstanceLivesInTheStore) {
  PluginManager& manager = PluginManager::GetInstance();
  EXPECT_EQ(GDM::GetHandle(PluginManager::kInstanceKey), reinterpret_cast<uintptr_t>(&manager));
  EXPECT_EQ(&PluginManager::GetInstance(), &manager);

  // Deleting it removes its key; an empty value makes a new one.
  delete &manager;
  EXPECT_FALSE(GDM::HasHandle(PluginManager::kInstanceKey));
  GDM::SetHandle(PluginManager::kInstanceKey, 0);
  PluginManager& fresh = PluginManager::GetInstance();
  EXPECT_EQ(GDM::GetHandle(PluginManager::kInstanceKey), reinterpret_cast<uintptr_t>(&fresh));
}

TEST_F(PluginManagerTest, TheLoaderRegistersAPluginOfThePluginFolder) {
  platform::ModuleHandle echo = LoadPluginFromPluginFolder("Echo");
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(platform::ModuleFilePath(echo), installation_.File(gdm_test::kEchoPlugin));
  EXPECT_EQ(GDM::GetHandle("PLUGIN:DESC:Echo"), reinterpret_cast<uintptr_t>(echo));
  EXPECT_EQ(PluginManager::GetInstance().Names(), std::vector<QVString>{"Echo"});
  // Loading it again finds the registered one; a call reaches it without asking the main form.
  EXPECT_EQ(LoadPluginFromPluginFolder("Echo"), echo);
  EXPECT_EQ(PluginManager::LoadPlugin("Echo"), echo);
  EXPECT_EQ(Call("Echo"), "left|right");
  EXPECT_TRUE(ui_->Sends().empty());
}

TEST_F(PluginManagerTest, ACallAsksTheMainFormToLoadAnUnknownPlugin) {
  AnswerLoadRequests();
  EXPECT_EQ(Call("StoreBack"), "stored:right");
  EXPECT_EQ(ui_->Sends(), (std::vector<FakeUserInterface::RecordedMessage>{
                              {PluginManager::kLoadPluginMessage, 0, "StoreBack", false}}));
  EXPECT_EQ(Call("StoreBack"), "stored:right");
  EXPECT_EQ(ui_->Sends().size(), 1u);

  // A name the main form cannot load stays unknown, silently.
  std::string error;
  EXPECT_EQ(Call("Nobody", &error), "code -1");
  EXPECT_EQ(error, "Handle of the Module not exist.Module=:Nobody");
  EXPECT_EQ(PluginManager::LoadPlugin("Nobody"), nullptr);
  EXPECT_TRUE(ui_->MessageBoxes().empty());
}

TEST_F(PluginManagerTest, WithoutAMainFormAnUnknownPluginIsNotLoaded) {
  EXPECT_EQ(PluginManager::LoadPlugin("Echo"), nullptr);
  EXPECT_EQ(ui_->Sends().size(), 1u);
  EXPECT_TRUE(ui_->MessageBoxes().empty());
}

TEST_F(PluginManagerTest, AFailingLookUpShowsTheErrorBoxAndGivesNoHandle) {
  GDM::ReleaseInstanceForTesting();
  // Without a language the box carries the message id of the missing store.
  EXPECT_EQ(PluginManager::LoadPlugin("Echo"), nullptr);
  // With a language the operator reads the message's text.
  const MessageTextReader before = SetMessageTextReader(
      [](const std::string& text) { return text == "QVFR049" ? "QVFR049: no store" : "?"; });
  EXPECT_EQ(PluginManager::LoadPlugin("Echo"), nullptr);
  SetMessageTextReader(before);
  const std::vector<platform::MessageBoxRequest> boxes = ui_->MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, platform::Cp936(u8"获取句柄出错: ") + "QVFR049");
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::kError);
  EXPECT_EQ(boxes[1].text, platform::Cp936(u8"获取句柄出错: ") + "QVFR049: no store");
  GDM::GetInstance();
}

TEST_F(PluginManagerTest, TheLoaderRefusesWhatIsNotAPluginOfThePluginFolder) {
  namespace fs = std::filesystem;
  // A link in the Plugin folder to a library outside it, and a library without CallFunc.
  fs::create_symlink(installation_.File(gdm_test::kOptionalDouble),
                     installation_.File("Plugin/libOutside.so"));
  fs::copy_file(installation_.File(gdm_test::kOptionalDouble),
                installation_.File("Plugin/libNoCall.so"));
  const struct {
    std::string name;
    std::string error;
  } kCases[] = {
      {"..\\Bin\\GdmOptional", "Plug-in name refused: ..\\Bin\\GdmOptional"},
      {"../Bin/GdmOptional", "Plug-in name refused: ../Bin/GdmOptional"},
      {installation_.File(gdm_test::kEchoPlugin),
       "Plug-in name refused: " + installation_.File(gdm_test::kEchoPlugin)},
      {"", "Plug-in name refused: "},
      {"..", "Plug-in name refused: .."},
      {std::string("Echo\0x", 6), "Plug-in name refused: " + std::string("Echo\0x", 6)},
      {"Missing", "Plug-in Missing: no file Plugin/libMissing.so in the installation."},
      {"Outside", "Plug-in Outside: " + installation_.File(gdm_test::kOptionalDouble) +
                      " lies outside the Plugin folder."},
      {"NoCall", "Plug-in NoCall refused: no export CallFunc."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoaderError(c.name), c.error);
    EXPECT_EQ(HandleLoadPluginMessage(c.name), 0);
  }
  EXPECT_TRUE(PluginManager::GetInstance().Names().empty());
  EXPECT_EQ(platform::FindLoadedModule(installation_.File("Plugin/libNoCall.so")), nullptr);
  EXPECT_EQ(platform::FindLoadedModule(installation_.File(gdm_test::kOptionalDouble)), nullptr);
  EXPECT_FALSE(GDM::HasHandle("PLUGIN:DESC:NoCall"));
}

TEST_F(PluginManagerTest, TheNameMatchesTheFileWhateverItsCase) {
  EXPECT_NE(LoadPluginFromPluginFolder("ECHO.DLL"), nullptr);
  EXPECT_EQ(PluginManager::GetInstance().Names(), std::vector<QVString>{"ECHO.DLL"});
  EXPECT_EQ(Call("ECHO.DLL"), "left|right");
}

TEST_F(PluginManagerTest, ReleaseAllUnloadsEveryPluginAndRemovesItsKey) {
  PluginManager::GetInstance().ReleaseAll();  // empty: nothing happens

  LoadPluginFromPluginFolder("Echo");
  LoadPluginFromPluginFolder("StoreBack");
  PluginManager::GetInstance().ReleaseAll();
  EXPECT_TRUE(PluginManager::GetInstance().Names().empty());
  EXPECT_FALSE(GDM::HasHandle("PLUGIN:DESC:Echo"));
  EXPECT_FALSE(GDM::HasHandle("PLUGIN:DESC:StoreBack"));
  EXPECT_EQ(platform::FindLoadedModule(installation_.File(gdm_test::kEchoPlugin)), nullptr);
  EXPECT_EQ(platform::FindLoadedModule(installation_.File(gdm_test::kStorePlugin)), nullptr);

  std::string error;
  EXPECT_EQ(Call("Echo", &error), "code -1");
  EXPECT_EQ(error, "Handle of the Module not exist.Module=:Echo");
}

// A release that fails leaves no entry behind for the deleted plug-in: a later release must not
// free it again, and the plug-ins not reached stay registered and working.
TEST_F(PluginManagerTest, AFailedReleaseAllKeepsNoDeletedPlugin) {
  platform::ModuleHandle echo = LoadPluginFromPluginFolder("Echo");
  LoadPluginFromPluginFolder("StoreBack");
  // The library is freed behind the registry's back, so its release fails.
  ASSERT_TRUE(platform::FreeModule(echo));

  try {
    PluginManager::GetInstance().ReleaseAll();
    ADD_FAILURE() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "Release module memory error!");
  }
  EXPECT_EQ(PluginManager::GetInstance().Names(), std::vector<QVString>{"StoreBack"});
  EXPECT_FALSE(GDM::HasHandle("PLUGIN:DESC:Echo"));
  EXPECT_EQ(Call("StoreBack"), "stored:right");

  PluginManager::GetInstance().ReleaseAll();
  EXPECT_TRUE(PluginManager::GetInstance().Names().empty());
  EXPECT_EQ(platform::FindLoadedModule(installation_.File(gdm_test::kStorePlugin)), nullptr);
}

TEST_F(PluginManagerTest, DeletingTheRegistryReleasesItsPlugins) {
  LoadPluginFromPluginFolder("Echo");
  delete &PluginManager::GetInstance();
  EXPECT_FALSE(GDM::HasHandle(PluginManager::kInstanceKey));
  EXPECT_FALSE(GDM::HasHandle("PLUGIN:DESC:Echo"));
  EXPECT_EQ(platform::FindLoadedModule(installation_.File(gdm_test::kEchoPlugin)), nullptr);
}

// A gdm without its optional plug-in entries (ordinals 5 and 6): the call fails with a text
// instead of calling through an empty entry.
TEST(PluginCallWithoutStoreEntriesTest, FailsWithATextAndLeavesTheResult) {
  gdm_test::GdmInstallation installation(/*withStore=*/false);
  std::filesystem::copy_file(installation.File(gdm_test::kOptionalDouble),
                             installation.File("Bin/libgdm.so"));
  auto ui = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scopedUi(ui);
  GDM::GetInstance();
  std::string result = "kept";
  std::string error;
  EXPECT_EQ(GDM::CallPluginFunction("Echo", "a", "b", result, error), -1);
  EXPECT_EQ(error, "QVFR039");
  EXPECT_EQ(result, "kept");
  GDM::ReleaseInstanceForTesting();
}

}  // namespace
