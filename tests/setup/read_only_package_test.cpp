// A package folder the installer cannot write (a read-only medium, another user's folder) after
// an installation by someone else from it: its Setup.xml is that run's, expanded for their folder
// and key. This run installs and registers its own folder all the same, or refuses with the
// reason when it has nothing but that leftover to go by.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "platform/scoped_environment.h"
#include "qvplatform/paths.h"
#include "setup/setup_app.h"
#include "setup/text_functions.h"

namespace setup_test {
namespace {

constexpr char kApplicationKey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";

// Every file written at the top of one folder fails, as in a folder the user cannot write.
class ReadOnlyFolder final : public platform::ForwardingFileSystem {
 public:
  ReadOnlyFolder(platform::FileSystem& target, const std::string& folder)
      : ForwardingFileSystem(target), folder_(platform::WithClosingSeparator(folder)) {}
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view contents,
                                  int mode) override {
    // The installer names its own files relative to its folder, the current one.
    const std::string full =
        !path.empty() && path[0] == '/'
            ? std::string(path)
            : std::filesystem::current_path().string() + "/" + std::string(path);
    if (platform::PathsEqual(platform::PathFolder(full), folder_)) {
      return platform::FsStatus::Error(std::string(path) + ": Permission denied");
    }
    return ForwardingFileSystem::WriteNewFile(path, contents, mode);
  }

 private:
  std::string folder_;
};

// The frame's window layer that keeps what the wizard is given.
class WizardTaker final : public FrameHost {
 public:
  void EndWelcome() override {}
  bool RunLanguageDialog(CLanguageDialog& dialog) override {
    TextDialogView view;
    dialog.OnInitDialog(view, "ENG");
    return true;
  }
  void PostCommand(int) override {}
  void ShowMaximized() override {}
  void RunWizard(XML::Node* language, const std::string& setupXml) override {
    languageNode = language;
    text = setupXml;
  }
  void Close() override {}

  XML::Node* languageNode = nullptr;
  std::string text;
};

class ReadOnlyPackage : public InstallerTest {
 protected:
  ReadOnlyPackage()
      : runtime_("XDG_RUNTIME_DIR", installation_.root()), readOnly_(fs_, installer_) {
    wizardFs_ = &readOnly_;
  }

  // The template expanded for another installation, as its run left Setup.xml.
  static std::string Leftover(const std::string& folder, const std::string& key) {
    std::string xml = SetupXmlWith("");
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"_$InstallingPath", folder},
          {"_$GlobalKey", key},
          {"_$DeskFolder", "/elsewhere/Desktop"},
          {"_$MenuFolder", "/elsewhere/Menu"}}) {
      xml = ReplaceAll(xml, name, value, true);
    }
    return xml;
  }

  // The start-up and the wizard to page four with the install folder given; false when the
  // start-up refused.
  bool StartAndGoToInstallPage(const std::string& folder) {
    wizard_.reset();
    app_.reset();
    app_ = std::make_unique<CSetupApp>(readOnly_, installation_.registry());
    if (!app_->InitInstance()) return false;
    app_->mainFrame()->OnCommand(kAskLanguageCommand, host_);
    app_->mainFrame()->OnCommand(kRunWizardCommand, host_);
    wizard_ = std::make_unique<CMainWnd>(
        host_.languageNode,
        WizardEnvironment{window_, progress_, launcher_, *wizardFs_, installation_.registry(),
                          "setup", installer_, host_.text});
    GoToInstallPage(folder);
    return true;
  }

  ~ReadOnlyPackage() override { wizard_.reset(); }

  ScopedEnvironment runtime_;
  ReadOnlyFolder readOnly_;
  WizardTaker host_;
  std::unique_ptr<CSetupApp> app_;  // its tree holds the wizard's language node
};

TEST_F(ReadOnlyPackage, InstallsAndRegistersTheChosenFolderNotTheLeftOne) {
  Write(kSetupBak, SetupXmlWith(""));
  const std::string leftover = Leftover("/elsewhere/QvSdk", "OTHERKEY");
  Write(kSetupXml, leftover);
  Write("ReadMe.txt", "read me");

  ASSERT_TRUE(StartAndGoToInstallPage(target_));
  wizard_->OnNext();
  RunCopy();
  ASSERT_EQ(wizard_->currentStep(), 5) << testing::PrintToString(BoxTexts());

  EXPECT_EQ(Read(target_ + "/ReadMe.txt"), "read me");
  EXPECT_EQ(RegistryText(platform::kHKeyLocalMachine, kApplicationKey, "InstallPath"),
            target_ + "/");
  EXPECT_EQ(RegistryText(platform::kHKeyLocalMachine, kApplicationKey, "GlobalKey"),
            wizard_->globalKey());
  EXPECT_NE(wizard_->globalKey(), "OTHERKEY");
  EXPECT_EQ(wizard_->stepFive().readMeFile, target_ + "\\ReadMe.txt");
  EXPECT_NE(Read(desktop_ + "QvSdk Manager.desktop"), "<missing>");
  // The folder's files stay as they were: the writes failed, silently.
  EXPECT_EQ(Read(installer_ + "/" + kSetupXml), leftover);
  EXPECT_TRUE(BoxTexts().empty()) << testing::PrintToString(BoxTexts());
}

TEST_F(ReadOnlyPackage, ALeftoverWithoutItsTemplateIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    bool sameFolder;  // the leftover names the chosen folder, with another key
    const char* reason;
  };
  for (const Case& c : {Case{"another folder", false, "as InstallPath, not the install folder"},
                        Case{"another key", true, "another installation's GlobalKey"}}) {
    SCOPED_TRACE(c.name);
    // The installer's running marker stays with the process: each start has a folder of its own.
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", installation_.NewFolder(c.name));
    const size_t before = BoxTexts().size();
    Write(kSetupXml, Leftover(c.sameFolder ? target_ : "/elsewhere/QvSdk", "OTHERKEY"));

    ASSERT_TRUE(StartAndGoToInstallPage(target_));
    wizard_->OnNext();
    EXPECT_FALSE(wizard_->copying());
    ASSERT_EQ(BoxTexts().size(), before + 1);
    const std::string box = BoxTexts().back();
    EXPECT_NE(box.find(c.reason), std::string::npos) << box;
    EXPECT_NE(box.find("Nothing was installed"), std::string::npos) << box;
    EXPECT_FALSE(std::filesystem::exists(target_));
    EXPECT_EQ(RegistryText(platform::kHKeyLocalMachine, kApplicationKey, "InstallPath"),
              "<missing>");
  }
}

}  // namespace
}  // namespace setup_test
