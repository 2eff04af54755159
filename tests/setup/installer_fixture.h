// A temporary installer: the test installation's folder (holding the built crypto library in
// Bin) is the installer's folder and the current folder, with a Setup.xml of one English section;
// the install target, the system folders and the registry are temporary too, and the user
// interface is a recording fake.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "installation/test_installation.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "setup/copy_worker.h"
#include "setup/main_wnd.h"
#include "setup/setup_configuration.h"
#include "setup/shell_launcher.h"
#include "setup/system_folders.h"
#include "setup/text_dialog_view.h"
#include "setup/xml/xml_node.h"
#include "setup/xml/xml_parser.h"

namespace setup_test {

// The Setup.xml of the tests; "@" stands for the section's extra elements.
inline constexpr char kSetupXmlTemplate[] = R"(<?xml version="1.0" encoding="GB2312"?>
<CFG-ROOT>
  <ENG DisplayName="English" Title="Language" Prompt="Choose a language" YesBtn="##OK" CancelBtn="Cancel">
    <Interface Next="##Next" Back="##Back" Install="##Install" Finish="##Finish" Exit="E##xit"
               Confirm="Quit ##setup?" Link="Making shortcuts" Registry="Writing the registry"
               MainTitle="Setup ##1">
      <One Welcome="Welcome" Prompt="Prompt one" Warning="Warning one"/>
      <Two First="A first installation" Installed="Version _$InstalledVer of _$InstalledDate_$Ent is replaced by _$NewVer"
           Other="Other" Next="Next text" Main="Main two"/>
      <Three Prompt="Prompt three" Select="Select a folder" Group="Folder" Browse="Browse" Main="Main three" NoSelect="The folder is fixed"/>
      <Four Confirm="Ready" Installing="Installing" File="File: " Directory="Folder: " Main="Main four"/>
      <Five ReadMe="Read me" RunNow="Run now" Prompt="Card driver" Main="Main five" CardDriver="http://example.com/driver"/>
    </Interface>
    <Setup>
      <OldReg>SOFTWARE\ZRT\QvSdk\Application</OldReg>
      <Default>_$ProgramFiles/QvSdk</Default>
      <Version>2.0</Version>
      <UninstallName>QvSdk</UninstallName>
      <ExeFile>_$InstallingPath\Bin\QVSdkManager.exe</ExeFile>
      <ReadMe>_$InstallingPath\ReadMe.txt</ReadMe>
      <EncodeModule>Bin\QVCrypt.dll</EncodeModule>
      <ToEncodeFile>/Protect</ToEncodeFile>
      <System32>libsys.so ;other.so</System32>
      <UnFile>Bin\x</UnFile>
      <IeExtension>True</IeExtension>
      <Link>True</Link>
      <Reg></Reg>
    </Setup>
    <Registry>
      <App Path="SOFTWARE\ZRT\QvSdk\Application" HKEY="HKEY_LOCAL_MACHINE">
        <InstallPath>_$InstallingPath/</InstallPath>
        <Version>2.0</Version>
        <InstallDate>_$SysDate</InstallDate>
        <GlobalKey>_$GlobalKey</GlobalKey>
        <Default>the product</Default>
        <Options><Lang Name="Language">ENG</Lang><Empty/></Options>
      </App>
    </Registry>
    <Uninstall Path="SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\QvSdk" HKEY="">
      <DeskLink>QvSdk Manager</DeskLink>
      <ProgFolder>QvSdk</ProgFolder>
    </Uninstall>
    <IeExtension GUID="{1234}"><ButtonText>QV</ButtonText></IeExtension>
    <Link>
      <Desk Path="_$DeskFolder" Name="QvSdk Manager" Desc="The manager" Argu="--login $HOME%u">_$InstallingPath\Bin\QVSdkManager.exe</Desk>
      <Menu Path="_$MenuFolder" SubDir="QvSdk" Name="Manager" Desc="">_$InstallingPath\Bin\QVSdkManager.exe</Menu>
    </Link>
    @
  </ENG>
</CFG-ROOT>
)";

// Page five's targets, recorded.
class RecordingLauncher final : public ShellLauncher {
 public:
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return opens;
  }
  // Keeps what a later failure of the opening would call; the test calls it.
  bool OpenWatching(const std::string& target, std::function<void()> failed_later) override {
    later.push_back(std::move(failed_later));
    return Open(target);
  }
  std::vector<std::function<void()>> later;
  bool Run(const std::string& program) override {
    run.push_back(program);
    return true;
  }
  std::vector<std::string> opened;
  std::vector<std::string> run;
  bool opens = true;  // false plays a desktop without a program for the target
};

class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest()
      : installation_(qvtest::InstallationPlan().With(qvtest::modules::kQvCrypt)),
        ui_(std::make_shared<platform::test_support::FakeUserInterface>()),
        scopedUi_(ui_) {
    installer_ = installation_.install();
    installer_.pop_back();  // the current folder has no closing separator
    target_ = installation_.root() + "target";
    system_ = installation_.NewFolder("system");
    desktop_ = installation_.NewFolder("desktop");
    programs_ = installation_.NewFolder("programs");
    SetSetupFoldersForTesting(
        SetupFolders{installation_.root() + "windows", system_.substr(0, system_.size() - 1),
                     installation_.root() + "programfiles", desktop_.substr(0, desktop_.size() - 1),
                     programs_.substr(0, programs_.size() - 1)});
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(installer_);
  }
  ~InstallerTest() override {
    wizard_.reset();
    std::filesystem::current_path(previousDir_);
    SetSetupFoldersForTesting(std::nullopt);
  }

  // Writes a file of the installer's folder (or any absolute path).
  void Write(const std::string& path, const std::string& content) {
    const std::string full = path[0] == '/' ? path : installer_ + "/" + path;
    ASSERT_TRUE(fs_.CreateFolder(std::string(platform::PathFolder(full))).ok());
    ASSERT_TRUE(fs_.WriteFile(full, content).ok()) << full;
  }
  std::string Read(const std::string& path) {
    std::string content;
    if (!fs_.ReadFile(path, &content).ok()) return "<missing>";
    return content;
  }

  // Setup.xml with the extra elements (and extra attributes of its Interface), after the start-up
  // pass; the wizard on its language.
  void MakeWizard(const std::string& extra = "", const std::string& interfaceAttributes = "") {
    MakeWizardFrom(SetupXmlWith(extra, interfaceAttributes));
  }
  static std::string SetupXmlWith(const std::string& extra,
                                  const std::string& interfaceAttributes = "") {
    std::string xml = kSetupXmlTemplate;
    xml.replace(xml.find('@'), 1, extra);
    const std::string title = "MainTitle=\"Setup ##1\"";
    xml.insert(xml.find(title) + title.size(), " " + interfaceAttributes);
    return xml;
  }
  // The wizard on the ENG section of this Setup.xml, as the start-up leaves it.
  void MakeWizardFrom(const std::string& xml) {
    Write(kSetupXml, xml);
    const std::string setupXml = ExpandSetupVariables(xml, StartupVariables(), fs_);
    parser_.parseBytes(setupXml, kSetupXml);
    XML::Node* language = parser_.firstNode()->findSibling("CFG-ROOT")->getChild("ENG");
    wizard_ = std::make_unique<CMainWnd>(
        language, WizardEnvironment{window_, progress_, launcher_, *wizardFs_,
                                    installation_.registry(), "setup", installer_, setupXml});
  }

  // NEXT to page four with the folder given (or the proposed one).
  void GoToInstallPage(const std::string& folder = "") {
    wizard_->OnInitDialog();
    wizard_->OnNext();
    wizard_->OnNext();
    if (!folder.empty()) wizard_->stepThree().SetFolder(folder, false);
    wizard_->OnNext();
    ASSERT_EQ(wizard_->currentStep(), 4);
  }

  // Hands the worker's messages to the wizard until it ends or reaches page five.
  std::vector<CopyProgress> RunCopy() {
    std::vector<CopyProgress> messages;
    if (!wizard_->copying()) ADD_FAILURE() << "no copy runs";
    while (wizard_->copying() && !wizard_->ended() && wizard_->currentStep() != 5) {
      messages.push_back(progress_.Wait());
      wizard_->OnCopyProgress(messages.back());
    }
    return messages;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : ui_->MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  std::string RegistryText(platform::RegRoot root, const std::string& key,
                           const std::string& name) {
    platform::RegValue value;
    if (installation_.registry().QueryValue(root, key, name, &value) != platform::RegStatus::kOk) {
      return "<missing>";
    }
    return value.text;
  }

  qvtest::TestInstallation installation_;
  std::shared_ptr<platform::test_support::FakeUserInterface> ui_;
  platform::test_support::ScopedUserInterface scopedUi_;
  platform::FileSystem& fs_ = platform::DefaultFileSystem();
  platform::FileSystem* wizardFs_ = &platform::DefaultFileSystem();  // the wizard's file system
  std::string installer_, target_, system_, desktop_, programs_;
  std::filesystem::path previousDir_;
  XML::Parser parser_;
  TextWizardWindow window_;
  CopyProgressQueue progress_;
  RecordingLauncher launcher_;
  std::unique_ptr<CMainWnd> wizard_;
};

}  // namespace setup_test
