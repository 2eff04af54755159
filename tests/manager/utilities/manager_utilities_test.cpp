// The manager's utilities: the boxes as the user-interface seam receives them, the shell's open
// command through a recording opener, and the program's path.
#include "manager/core/utilities/manager_utilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/recording_opener.h"
#include "installation/test_installation.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/registry.h"
#include "support/id_language_layer.h"

namespace {

using platform::MessageBoxButton;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

// The order of the members matters: scoped_ is built from ui_, so ui_ has to be declared first.
// GoogleTest builds a new fixture for each test, so message boxes recorded by one test are not
// counted in the next.
class ManagerUtilitiesTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeUserInterface> ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped_{ui_};
  // Message texts come out as their ids, so the tests can compare with strings such as "SDKM044
  // ;HTTP" whatever the real wording is.
  ScopedIdLanguageLayer language_;
};

TEST_F(ManagerUtilitiesTest, BoxesShowTheirTextsButtonsAndIcons) {
  // The answers are queued before the calls and used in order, one for each box: Cancel makes the
  // first call return 2, and the two OKs make the others return kIdOk.
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kOk);
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kOk);
  EXPECT_EQ(AskOkCancel("SDKM044  ;HTTP"), 2);
  EXPECT_EQ(AppMessageBox("SDKM069", "SDKM030", kMbOk | kMbIconInformation), kIdOk);
  EXPECT_EQ(AppMessageBox("plain", "", kMbOkCancel), kIdOk);

  const auto boxes = ui_->MessageBoxes();
  // A fatal check, since the lines below index boxes 0 to 2.
  ASSERT_EQ(boxes.size(), 3u);
  // The question: localised text, caption QVFR003, OK and Cancel with the question icon.
  EXPECT_EQ(boxes[0].text, "SDKM044  ;HTTP");
  EXPECT_EQ(boxes[0].caption, "QVFR003");
  EXPECT_EQ(boxes[0].buttons, MessageBoxButtons::kOkCancel);
  EXPECT_EQ(boxes[0].icon, MessageBoxIcon::kQuestion);
  // The text as passed; the caption localised; the flags' buttons and icon.
  EXPECT_EQ(boxes[1].text, "SDKM069");
  EXPECT_EQ(boxes[1].caption, "SDKM030");
  EXPECT_EQ(boxes[1].buttons, MessageBoxButtons::kOk);
  EXPECT_EQ(boxes[1].icon, MessageBoxIcon::kInformation);
  // The third call passed an empty caption and no icon flag; neither is replaced by a default.
  EXPECT_EQ(boxes[2].caption, "");
  EXPECT_EQ(boxes[2].icon, MessageBoxIcon::kNone);
}

TEST_F(ManagerUtilitiesTest, AQuestionClosedWithoutAnAnswerDoesNotGoOn) {
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
  // Only kIdOk means go on, so the check accepts any other result.
  EXPECT_NE(AskOkCancel("SDKM026"), kIdOk);
}


TEST_F(ManagerUtilitiesTest, ShellOpenHandsTheAddressToTheOpenerAsOneArgument) {
  // ShellOpen is not handed an opener, so the recording one must exist before the first call.
  qvtest::RecordingOpener opener;
  // A shell would split this text at the spaces, "&" and ";". One unbroken entry in opened() shows
  // that it was passed on whole.
  manager::ShellOpen("https://bank.example/guide?a=1&b=2; rm -rf /");
  manager::ShellOpen("/opt/qvsdk/Log/");
  // Nothing that the opener would read as an option, and no empty address.
  manager::ShellOpen("--help");
  manager::ShellOpen("");
  EXPECT_EQ(opener.opened(),
            (std::vector<std::string>{"https://bank.example/guide?a=1&b=2; rm -rf /",
                                      "/opt/qvsdk/Log/"}));
  // The refused addresses could not be opened, and the program said so.
  std::vector<std::string> said;
  for (const auto& box : ui_->MessageBoxes()) said.push_back(box.text);
  EXPECT_EQ(said, (std::vector<std::string>{"SDKM282  ;--help", "SDKM282  ;"}));
}

TEST_F(ManagerUtilitiesTest, ADocumentThatCannotBeOpenedIsNamedInAnErrorBox) {
  qvtest::RecordingOpener opener;
  opener.SetOpens(false);
  manager::ShellOpen("/opt/qvsdk/Log/SysLog.txt");
  // A failed opening is still recorded, unlike a refused address, which never reaches the opener.
  EXPECT_EQ(opener.opened(), std::vector<std::string>{"/opt/qvsdk/Log/SysLog.txt"});
  const auto boxes = ui_->MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "SDKM282  ;/opt/qvsdk/Log/SysLog.txt");
  EXPECT_EQ(boxes[0].icon, MessageBoxIcon::kError);
}

TEST_F(ManagerUtilitiesTest, ProgramPathAndFolder) {
  const std::string path = manager::GetModulePath();
  // The folder depends on the build, so only the program's name is looked for. Renaming the test
  // program breaks this line and the next.
  EXPECT_NE(path.find("manager_utilities_tests"), std::string::npos) << path;
  EXPECT_EQ(GetProgramFolder() + "/manager_utilities_tests", path);
  EXPECT_EQ(FolderOfPath("C:\\A\\B\\prog.exe"), "C:\\A\\B");
  // With no separator the whole text comes back, not an empty folder.
  EXPECT_EQ(FolderOfPath("prog"), "prog");
}

TEST_F(ManagerUtilitiesTest, SaveRegistryValuesCreatesTheKeyUnderTheRootGiven) {
  // Stands before the first write, so that the keys go to the installation's own registry.
  qvtest::TestInstallation installation;
  EXPECT_TRUE(manager::SaveRegistryValues(platform::kHKeyCurrentUser, "SOFTWARE\\ZRT\\Empty", {}));
  platform::RegKey key;
  // An empty map has no values to read back, so opening the key is what proves that it was
  // created.
  EXPECT_EQ(platform::RegKey::Open(platform::kHKeyCurrentUser, "SOFTWARE\\ZRT\\Empty", &key),
            platform::RegStatus::kOk);
  ASSERT_TRUE(manager::SaveRegistryValues(platform::kHKeyCurrentUser, "SOFTWARE\\ZRT\\Pair",
                                          {{"WIDTH", "800"}, {"HEIGHT", "600"}}));
  RegistryValueMap values;
  ASSERT_TRUE(ReadReg(platform::kHKeyCurrentUser, "SOFTWARE\\ZRT\\Pair", values));
  EXPECT_EQ(values, (RegistryValueMap{{"HEIGHT", "600"}, {"WIDTH", "800"}}));
  // The same path under the other root must stay absent, which shows that the root argument is
  // respected.
  EXPECT_FALSE(ReadReg(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\Pair", values));
}

}  // namespace
