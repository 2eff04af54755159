// The installation engine end to end: from the wizard's opening to its last page, with the real
// crypto library, the copy worker and a temporary registry; and the roads that stop it.
#include <gtest/gtest.h>

#include "framework/bindings/t_qv_crypt.h"
#include "installer_fixture.h"
#include "qvplatform/modules.h"
#include "qvplatform/settings.h"
#include "setup/crypt_module.h"
#include "setup/registry_key.h"
#include "setup/system_utilities.h"
#include "setup/wizard_pages.h"

namespace setup_test {
namespace {

namespace pc = page_controls;
namespace wc = wizard_controls;
constexpr platform::RegRoot kMachine = platform::kHKeyLocalMachine;
constexpr char kAppKey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";
constexpr char kUninstallEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QvSdk";

// Undoes the shift by which the uninstall list is stored. The subtraction works on unsigned bytes
// and the result is cut back to a byte, so values below the offset wrap around.
std::string Unshift(std::string text) {
  for (char& c : text) c = static_cast<char>(static_cast<uint8_t>(c) - kUninstallListOffset);
  return text;
}

// The plain content of a protected file, deciphered as the system's modules derive the key.
std::string Unprotect(const std::string& library, const std::string& file,
                      const std::string& globalKey) {
  platform::ModuleHandle module = platform::LoadModule(library);
  // The text matches no expected content, so a library that cannot be loaded shows up as a failed
  // comparison.
  if (module == nullptr) return "<no library>";
  std::string plain;
  {
    // The module start builds its store access; the installer's stands in here.
    CCryptModule installer(library, globalKey);
    TQVCrypt crypt(module, "QvSdk");
    const std::string salt = platform::ReadSetting("GlobalKeySalt");
    // The global key is stored as Base64 of RC4 text; it is decoded first and the salt is
    // appended.
    const std::string key = crypt.DecodeRC4Base64(globalKey) + salt;
    // The first four bytes are the plain header and are skipped. The file key is the MD5 code
    // followed by the SHA-1 code, both made over the key with the salt.
    plain = crypt.SymkeyDecrypt(file.substr(4),
                                crypt.SEHMAC_MD5(key, salt) + crypt.SEHMAC_SHA1(key, salt));
  }
  // The module is freed only after the inner scope has destroyed crypt, which works through its
  // handle.
  platform::FreeModule(module);
  return plain;
}

// Each file laid out here stands for one rule of the installation: settings files already present
// are kept, the protected folder is enciphered without its sub-folders, a system library goes to
// the system folder, and the installer's own files do not stay. The checks then follow the same
// rules.
TEST_F(InstallerTest, NewInstallationCopiesProtectsRegistersAndLinks) {
  Write("setup", "the installer");
  Write("ReadMe.txt", "read me\n");
  Write("SysProp/a.ini", "new");
  Write("SysProp/deep/b.ini", "new");
  // Has no counterpart in the target, so it is copied, unlike the two files beside it that exist
  // there already.
  Write("SysProp/fresh.ini", "fresh");
  Write("Protect/p.dat", "secret");
  Write("Protect/empty.dat", "");
  Write("Protect/sub/q.dat", "plain");
  Write("libsys.so", "system library");
  // The same name in other letters and in a sub-folder: it has to be installed as an ordinary
  // file.
  Write("Data/LIBSYS.SO", "not a system file");
  // Writing these files also creates the target folder before the wizard starts.
  Write(target_ + "/SysProp/a.ini", "old");
  Write(target_ + "/SysProp/deep/b.ini", "old");
  MakeWizard();

  GoToInstallPage(target_);
  // The folder exists because of the old files written above; the folder page itself does not make
  // it.
  EXPECT_TRUE(std::filesystem::is_directory(target_));
  // The path kept by the wizard ends in a slash while the variable _$InstallingPath does not, so
  // text that uses the variable has to bring its own separator.
  EXPECT_EQ(wizard_->installPath(), target_ + "/");
  EXPECT_EQ(wizard_->globalKey().size(), 28u);
  EXPECT_EQ(wizard_->variables().at("_$InstallingPath"), target_);

  wizard_->OnNext();
  // OnNext only starts the copy. The step changes and the registry is written while RunCopy
  // handles the worker's messages.
  ASSERT_TRUE(wizard_->copying());
  // Both buttons are off during the copy, so the operator cannot leave the page or start a second
  // copy.
  EXPECT_FALSE(window_.controls.IsEnabled(wc::kBack));
  EXPECT_FALSE(window_.controls.IsEnabled(wc::kNext));
  // Pages are counted from 0 and steps from 1, so pages[3] belongs to step 4.
  EXPECT_EQ(window_.pages[3].Text(pc::kText), "Installing");
  const std::vector<CopyProgress> messages = RunCopy();
  ASSERT_EQ(wizard_->currentStep(), 5) << testing::PrintToString(BoxTexts());
  EXPECT_FALSE(wizard_->ended());
  EXPECT_EQ(messages.back().wParam, kCopyFinished);
  // Leaves out the last message, which is the final one. The others carry the progress, which
  // stays below kCopyFinished and does not go back. Writing i + 1 < size also avoids an unsigned
  // wrap if the list is empty.
  for (size_t i = 0; i + 1 < messages.size(); ++i) {
    EXPECT_LT(messages[i].wParam, kCopyFinished);
    if (i > 0) {
      EXPECT_GE(messages[i].wParam, messages[i - 1].wParam);
    }
  }

  // The copy and its rules.
  EXPECT_EQ(Read(target_ + "/ReadMe.txt"), "read me\n");
  EXPECT_EQ(Read(target_ + "/SysProp/a.ini"), "old");
  EXPECT_EQ(Read(target_ + "/SysProp/deep/b.ini"), "old");
  EXPECT_EQ(Read(target_ + "/SysProp/fresh.ini"), "fresh");
  EXPECT_EQ(Read(system_ + "libsys.so"), "system library");
  EXPECT_EQ(Read(target_ + "/libsys.so"), "<missing>");
  EXPECT_EQ(Read(target_ + "/Data/LIBSYS.SO"), "not a system file");
  // The crypto library itself is installed byte for byte.
  EXPECT_EQ(Read(target_ + "/Bin/libQVCrypt.so"), Read(installer_ + "/Bin/libQVCrypt.so"));
  // The installer's own files leave the install folder.
  for (const char* own : {"/setup", "/Setup.xml", "/Setup.bak"}) {
    EXPECT_EQ(Read(target_ + own), "<missing>") << own;
  }

  // The protected folder's own files, not its sub-folder's; an empty file stays as it is.
  const std::string protectedFile = Read(target_ + "/Protect/p.dat");
  // The header takes four bytes and "secret" six.
  ASSERT_EQ(protectedFile.size(), 4 + 6u);
  // The header is made from the plain content, so it can be compared without deciphering the file.
  EXPECT_EQ(protectedFile.substr(0, 4), ProtectedFileHeader("secret"));
  EXPECT_EQ(Unprotect(installer_ + "/Bin/QVCrypt.dll", protectedFile, wizard_->globalKey()),
            "secret");
  EXPECT_EQ(Read(target_ + "/Protect/empty.dat"), "");
  EXPECT_EQ(Read(target_ + "/Protect/sub/q.dat"), "plain");

  // The uninstall list: the top-level entries, system files aside, each with "\".
  const std::string list = Unshift(Read(target_ + "/Uninstall.un"));
  // Setup.xml and setup are listed although they have already left the install folder, so a listed
  // entry need not exist there.
  for (const char* entry :
       {"Bin\\", "Data\\", "Protect\\", "ReadMe.txt\\", "SysProp\\", "Setup.xml\\", "setup\\"}) {
    EXPECT_NE(list.find(entry), std::string::npos) << entry << " in " << list;
  }
  // The library went to the system folder, so it is no entry of the install folder.
  EXPECT_EQ(list.find("libsys.so"), std::string::npos);

  // The registry, with the variables of the install.
  EXPECT_EQ(RegistryText(kMachine, kAppKey, "InstallPath"), target_ + "/");
  EXPECT_EQ(RegistryText(kMachine, kAppKey, "GlobalKey"), wizard_->globalKey());
  EXPECT_EQ(RegistryText(kMachine, kAppKey, "InstallDate"), GetSysDateText());
  EXPECT_EQ(RegistryText(kMachine, kAppKey, ""), "the product");
  // Options is a key of its own below the application's key.
  EXPECT_EQ(RegistryText(kMachine, std::string(kAppKey) + "\\Options", "Language"), "ENG");
  // Present with empty text; an absent value would read "<missing>".
  EXPECT_EQ(RegistryText(kMachine, std::string(kAppKey) + "\\Options", "Empty"), "");
  EXPECT_EQ(RegistryText(kMachine, kUninstallEntry, "ProgFolder"), "QvSdk");
  EXPECT_EQ(RegistryText(kMachine, "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{1234}",
                         "ButtonText"),
            "QV");

  // The shortcuts as desktop entries.
  const std::string desk = Read(desktop_ + "QvSdk Manager.desktop");
  EXPECT_NE(desk.find("Name=QvSdk Manager\n"), std::string::npos) << desk;
  EXPECT_NE(desk.find("Comment=The manager\n"), std::string::npos) << desk;
  // Every argument quoted: no shell, field code or variable is read into it.
  EXPECT_NE(desk.find("Exec=\"" + target_ + "/Bin/QVSdkManager\" \"--login\" \"\\\\$HOME%%u\"\n"),
            std::string::npos)
      << desk;
  EXPECT_NE(Read(programs_ + "QvSdk/Manager.desktop"), "<missing>");

  // Page five's targets come from the second reading of Setup.xml.
  EXPECT_EQ(wizard_->stepFive().runNowProgram, target_ + "\\Bin\\QVSdkManager.exe");
  EXPECT_TRUE(BoxTexts().empty()) << testing::PrintToString(BoxTexts());
}

TEST_F(InstallerTest, PreviousInstallationFixesFolderKeepsKeyAndDropsObsoleteFiles) {
  // NewFolder returns the path with its separator at the end, so names can be appended directly.
  const std::string previous = installation_.NewFolder("previous");
  Write(previous + "Bin/msxml4.dll", "old");
  Write(previous + "SysData/FilesToBeDownloaded.txt", "old");
  Write(previous + "Bin/kept.dll", "kept");
  // These values are what the wizard recognises an earlier installation by. They have to be set
  // before it opens.
  installation_.SetValue(kMachine, kAppKey, "InstallPath", previous);
  installation_.SetValue(kMachine, kAppKey, "Version", "1.5");
  installation_.SetValue(kMachine, kAppKey, "InstallDate", "2007-1-24");
  installation_.SetValue(kMachine, kAppKey, "GlobalKey", "previousKey");
  MakeWizard();
  // All effects checked below come from opening the wizard alone; no button has been pressed.
  wizard_->OnInitDialog();

  // The old key is kept because the file key derives from it: files protected under it could not
  // be deciphered with a new one.
  EXPECT_EQ(wizard_->globalKey(), "previousKey");
  EXPECT_EQ(wizard_->variables().at("_$GlobalKey"), "previousKey");
  // The version and the date come from the registry and replace the places held for them in the
  // page's text.
  EXPECT_EQ(window_.pages[1].Text(pc::kText), "Version 1.5 of 2007-1-24\r\n is replaced by 2.0");
  EXPECT_EQ(window_.pages[2].Text(pc::kFolderEdit), previous);
  EXPECT_EQ(window_.pages[2].Text(pc::kSelectText), "The folder is fixed");
  // With an earlier installation the folder cannot be chosen, so the browse button is off as well.
  EXPECT_FALSE(window_.pages[2].IsEnabled(pc::kBrowse));
  EXPECT_EQ(Read(previous + "Bin/msxml4.dll"), "<missing>");
  EXPECT_EQ(Read(previous + "SysData/FilesToBeDownloaded.txt"), "<missing>");
  // Only the obsolete files go; a library beside them in the same folder stays.
  EXPECT_EQ(Read(previous + "Bin/kept.dll"), "kept");
}

TEST_F(InstallerTest, WithoutPreviousInstallationTheDefaultFolderAndANewKeyAreProposed) {
  MakeWizard();
  wizard_->OnInitDialog();
  EXPECT_EQ(window_.pages[1].Text(pc::kText), "A first installation");
  // The proposed folder lies in the test's own program folder, so no real one is touched.
  EXPECT_EQ(window_.pages[2].Text(pc::kFolderEdit), installation_.root() + "programfiles/QvSdk");
  EXPECT_EQ(window_.pages[2].Text(pc::kSelectText), "Select a folder");
  EXPECT_TRUE(window_.pages[2].IsEnabled(pc::kBrowse));
  EXPECT_EQ(wizard_->globalKey().size(), 28u);
}

TEST_F(InstallerTest, MissingCryptoLibraryStaysOnTheInstallPage) {
  // Modules are asked for as QVCrypt.dll but loaded from libQVCrypt.so, so this is the file to
  // remove.
  ASSERT_TRUE(fs_.DeleteFile(installer_ + "/Bin/libQVCrypt.so").ok());
  MakeWizard();
  GoToInstallPage(target_);
  wizard_->OnNext();
  EXPECT_FALSE(wizard_->copying());
  // The library is checked before the target folder is made, so the refusal leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists(target_));
  EXPECT_EQ(wizard_->currentStep(), 4);
  // The buttons are usable again, so the operator can go back or try once more from the same page.
  EXPECT_TRUE(window_.controls.IsEnabled(wc::kBack));
  EXPECT_TRUE(window_.controls.IsEnabled(wc::kNext));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"LoadLibrary QVCrypt.dll fail !"});
}

// The folder page makes no folder: the folder confirmed there is made when the copy starts, so a
// refused install leaves none behind.
TEST_F(InstallerTest, InstallFolderInsideTheInstallersFolderIsRefusedAndNotMade) {
  MakeWizard();
  // A target below the installer's folder would make the copy part of its own source. Neither sub
  // nor target exists yet.
  const std::string inside = installer_ + "/sub/target";
  GoToInstallPage(inside);
  EXPECT_FALSE(std::filesystem::exists(installer_ + "/sub")) << "made before Install";
  wizard_->OnNext();
  EXPECT_FALSE(wizard_->copying());
  EXPECT_EQ(wizard_->currentStep(), 4);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("inside the installer's folder"), std::string::npos);
  // Not even the parent folder was made on the way to the refusal.
  EXPECT_FALSE(std::filesystem::exists(installer_ + "/sub"));
}

TEST_F(InstallerTest, ProtectedFolderOutsideTheInstallerIsRefused) {
  const std::string outside = installation_.NewFolder("outside");
  Write(outside + "keep.dat", "keep");
  // The setting names a folder beside the installer's.
  std::string xml = SetupXmlWith("");
  const std::string setting = "<ToEncodeFile>/Protect<";
  // The setting is appended to the installer's folder, so /../outside leads to the folder made
  // above, beside it. The pattern ends with the next tag's "<", so the whole old value is
  // replaced.
  xml.replace(xml.find(setting), setting.size(), "<ToEncodeFile>/../outside<");
  MakeWizardFrom(xml);
  GoToInstallPage(target_);
  wizard_->OnNext();
  // Checked before the copy is run, because protection takes place while OnNext starts the
  // installation.
  EXPECT_EQ(Read(outside + "keep.dat"), "keep");
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("outside"), std::string::npos);
  RunCopy();
  // Refusing the protected folder does not stop the installation; the copy still runs to the last
  // page.
  EXPECT_EQ(wizard_->currentStep(), 5);
}

// An earlier installation's key whose file key begins with a zero byte protects nothing (the
// library takes the key as a C string): the operator is told which files stay plain, and the
// installation goes on.
TEST_F(InstallerTest, AFileTheKeyCannotProtectIsNamedAndInstalledAsItIs) {
  const std::string library = installer_ + "/Bin/QVCrypt.dll";
  std::string key;
  {
    // Used only to search for the key; the scope ends it before the wizard opens the library
    // itself.
    CCryptModule crypt(library, MakeGlobalKey());
    ASSERT_TRUE(crypt.IsLoaded());
    // About one key in 256 qualifies, so 20,000 tries practically always find one.
    for (int i = 0; i < 20000 && key.empty(); ++i) {
      const std::string candidate = MakeGlobalKey();
      if (crypt.DeriveFileKey(candidate).front() == '\0') key = candidate;
    }
  }
  ASSERT_FALSE(key.empty());
  // Stored as an earlier installation's key, because a newly drawn key of this kind would be
  // refused and drawn again.
  installation_.SetValue(kMachine, kAppKey, "GlobalKey", key);
  Write("Protect/p.dat", "secret");
  MakeWizard();
  GoToInstallPage(target_);
  // Makes sure that the wizard took over this key; with another one the rest of the test would
  // prove nothing.
  ASSERT_EQ(wizard_->globalKey(), key);

  wizard_->OnNext();
  // The box comes up while OnNext runs, before the messages of the copy are handled.
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("could not be protected"), std::string::npos) << BoxTexts()[0];
  EXPECT_NE(BoxTexts()[0].find("p.dat"), std::string::npos) << BoxTexts()[0];
  RunCopy();
  EXPECT_EQ(wizard_->currentStep(), 5);
  // The file is installed with its plain content and without a header.
  EXPECT_EQ(Read(target_ + "/Protect/p.dat"), "secret");
}

// A file system whose writes of one file name fail.
class FailingWrites final : public platform::ForwardingFileSystem {
 public:
  FailingWrites(platform::FileSystem& target, std::string name)
      : ForwardingFileSystem(target), name_(std::move(name)) {}
  // Fails when the name occurs anywhere in the path; other files go on to the real file system.
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view contents,
                                  int mode) override {
    if (path.find(name_) != std::string_view::npos) {
      return platform::FsStatus::Error(std::string(path) + ": disk full");
    }
    return ForwardingFileSystem::WriteNewFile(path, contents, mode);
  }
  // The second way of writing has to fail too, or a copy that takes it would succeed. The name is
  // looked for in the relative part only, so the root's own name cannot trigger the failure.
  platform::FsStatus WriteFileInTree(std::string_view root, std::string_view relative,
                                     std::string_view contents, int mode) override {
    if (relative.find(name_) != std::string_view::npos) {
      return platform::FsStatus::Error(std::string(relative) + ": disk full");
    }
    return ForwardingFileSystem::WriteFileInTree(root, relative, contents, mode);
  }

 private:
  std::string name_;
};

TEST_F(InstallerTest, FailedCopyAsksAndAbortEndsTheWizardWithoutRegistry) {
  struct Case {
    platform::MessageBoxButton answer;
    bool completes;
  };
  // Abort has to come first: the run with Ignore writes InstallPath, and the registry is not
  // cleared between the runs, so in the other order the aborted run would find the value.
  for (const Case c : {Case{platform::MessageBoxButton::kAbort, false},
                       Case{platform::MessageBoxButton::kIgnore, true}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    FailingWrites failing(fs_, "locked.dat");
    wizardFs_ = &failing;
    Write("locked.dat", "x");
    (void)fs_.DeleteFile(target_ + "/Uninstall.un");
    // A new window clears the end result and the page texts of the run before.
    window_ = TextWizardWindow();
    MakeWizard();
    GoToInstallPage(target_);
    // The first box is answered with Retry. The write fails again, so a second box appears and
    // takes the case's answer.
    ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kRetry);
    ui_->QueueMessageBoxAnswer(c.answer);
    wizard_->OnNext();
    RunCopy();
    // Abort ends the wizard on step 4 as a cancel, with neither registry values nor an uninstall
    // list. Ignore leaves the file out and goes on to step 5 with both written.
    EXPECT_EQ(wizard_->ended(), !c.completes);
    EXPECT_EQ(window_.endResult, c.completes ? 0 : kDialogCancel);
    EXPECT_EQ(wizard_->currentStep(), c.completes ? 5 : 4);
    EXPECT_EQ(RegistryText(kMachine, kAppKey, "InstallPath") != "<missing>", c.completes);
    EXPECT_EQ(Read(target_ + "/Uninstall.un") != "<missing>", c.completes);
    // The wizard may still use failing, which ends with this round of the loop, so it is destroyed
    // first and wizardFs_ is then set back.
    wizard_.reset();
    wizardFs_ = &fs_;
  }
  // Retry, then the answer: two boxes per run, naming the file.
  const std::vector<std::string> boxes = BoxTexts();
  // The interface collects the boxes of both runs: 2 x 2 = 4.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[0].find(target_ + "/locked.dat"), std::string::npos) << boxes[0];
}

TEST_F(InstallerTest, RegistryAbortEndsTheWizardAfterTheCopy) {
  // A group under a root the registry has no file for cannot be written.
  std::string xml = SetupXmlWith(
      R"(<Registry><Bad Path="Software\X" HKEY="HKEY_CLASSES_ROOT"><V>1</V></Bad></Registry>)");
  // The first Registry element of the section is the one read: put the bad group first.
  const size_t good = xml.find("    <Registry>");
  // Eleven is the length of "</Registry>", so the closing tag is removed together with the group
  // and the bad group is the only one left.
  xml.erase(good, xml.find("</Registry>", good) + 11 - good);
  MakeWizardFrom(xml);
  GoToInstallPage(target_);
  // The answer waits in the queue through the whole copy, since the registry is written only after
  // the last file.
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kAbort);
  wizard_->OnNext();
  RunCopy();
  EXPECT_TRUE(wizard_->ended());
  EXPECT_EQ(window_.endResult, kDialogCancel);
  // The abort also comes before the uninstall entry, so no trace of that is left in the registry.
  EXPECT_EQ(RegistryText(kMachine, kUninstallEntry, "ProgFolder"), "<missing>");
  // The run says why it stopped.
  ASSERT_FALSE(BoxTexts().empty());
  // The last box is looked at, because the box that asked for Abort, Retry or Ignore comes before
  // it.
  EXPECT_NE(BoxTexts().back().find("Software\\X could not be written"), std::string::npos)
      << BoxTexts().back();
}

TEST_F(InstallerTest, PreviousShortcutsAndRunValueAreRemoved) {
  installation_.SetValue(kMachine, kUninstallEntry, "DeskLink", "Old Link");
  installation_.SetValue(kMachine, kUninstallEntry, "ProgFolder", "OldMenu");
  installation_.SetValue(kMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "QvPortal",
                         "x");
  Write(desktop_ + "Old Link.desktop", "x");
  Write(programs_ + "OldMenu/a.desktop", "x");
  // Lies directly in the programs folder, beside the menu folder that is to be removed.
  Write(programs_ + "kept.desktop", "x");
  MakeWizard();
  wizard_->OnInitDialog();
  // Called directly, so the removal is tested without a copy. The names of the shortcut and of the
  // menu folder come from the uninstall entry set above.
  wizard_->RemovePreviousInstall("QvSdk");
  EXPECT_EQ(Read(desktop_ + "Old Link.desktop"), "<missing>");
  // The folder goes together with the entry inside it.
  EXPECT_FALSE(std::filesystem::exists(programs_ + "OldMenu"));
  EXPECT_EQ(Read(programs_ + "kept.desktop"), "x");
  EXPECT_EQ(RegistryText(kMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "QvPortal"),
            "<missing>");

  // A menu folder that would leave the programs folder is refused.
  installation_.SetValue(kMachine, kUninstallEntry, "ProgFolder", "../desktop");
  // From the programs folder, ../desktop leads to the desktop folder, so this file would be lost
  // if the name were followed.
  Write(desktop_ + "other.desktop", "x");
  wizard_->RemovePreviousInstall("QvSdk");
  EXPECT_EQ(Read(desktop_ + "other.desktop"), "x");
  // The one box belongs to the refusal; the first removal went through without a message.
  EXPECT_EQ(BoxTexts().size(), 1u);
}

}  // namespace
}  // namespace setup_test
