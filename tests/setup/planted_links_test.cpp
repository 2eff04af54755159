// The installer writes only into its own tree: run as root into an install folder that another
// user can write, links planted there (a folder link in place of Bin, file links in place of
// installed files) are replaced and never written through; a package holding a link or a special
// file is refused before anything is copied, and the copy itself stops at one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "installer_fixture.h"
#include "qvplatform/literal_text.h"

namespace setup_test {
namespace {

constexpr uid_t kOtherUser = 65534;

class PlantedLinksTest : public InstallerTest {
 protected:
  PlantedLinksTest() : outside_(installation_.NewFolder("outside")) {
    Write(outside_ + "id_rsa", "private key");
    Write(outside_ + "notes.txt", "the other user's notes");
  }

  // A symbolic link made by the other user (when the test may say so).
  void Plant(const std::string& target, const std::string& link) {
    ASSERT_TRUE(fs_.CreateFolder(std::string(platform::PathFolder(link))).ok());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
    if (::geteuid() == 0) ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
  }
  bool IsLink(const std::string& path) { return std::filesystem::is_symlink(path); }
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<platform::FolderEntry> entries;
    (void)fs_.ListFolder(folder, &entries);
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    return names;
  }
  void ExpectOutsideUntouched() {
    EXPECT_EQ(Names(outside_), (std::vector<std::string>{"id_rsa", "notes.txt"}));
    EXPECT_EQ(Read(outside_ + "id_rsa"), "private key");
    EXPECT_EQ(Read(outside_ + "notes.txt"), "the other user's notes");
  }

  const std::string outside_;
};

TEST_F(PlantedLinksTest, LinksInAnInstallFolderOthersCanWriteAreReplacedNotWrittenThrough) {
  Write("ReadMe.txt", "read me");
  Write("SysProp/a.ini", "the package's settings");
  ASSERT_TRUE(fs_.CreateFolder(target_).ok());
  ASSERT_EQ(::chmod(target_.c_str(), 0777), 0);
  Plant(outside_, target_ + "/Bin");                       // a folder link
  Plant(outside_ + "notes.txt", target_ + "/ReadMe.txt");  // a file link
  // A settings file is installed only when missing: a link in its place does not count.
  Plant(outside_ + "id_rsa", target_ + "/SysProp/a.ini");
  MakeWizard();
  GoToInstallPage(target_);
  wizard_->OnNext();
  RunCopy();
  ASSERT_EQ(wizard_->currentStep(), 5) << testing::PrintToString(BoxTexts());

  ExpectOutsideUntouched();
  for (const char* path : {"/Bin", "/ReadMe.txt", "/SysProp/a.ini"}) {
    EXPECT_FALSE(IsLink(target_ + path)) << path;
  }
  EXPECT_TRUE(std::filesystem::is_directory(target_ + "/Bin"));
  EXPECT_EQ(Names(target_ + "/Bin"), Names(installer_ + "/Bin"));
  EXPECT_EQ(Read(target_ + "/Bin/libQVCrypt.so"), Read(installer_ + "/Bin/libQVCrypt.so"));
  EXPECT_EQ(Read(target_ + "/ReadMe.txt"), "read me");
  EXPECT_EQ(Read(target_ + "/SysProp/a.ini"), "the package's settings");
  EXPECT_TRUE(BoxTexts().empty()) << testing::PrintToString(BoxTexts());
}

TEST_F(PlantedLinksTest, APackageHoldingALinkOrSpecialFileIsRefusedBeforeAnythingIsCopied) {
  enum class Entry { kFolderLink, kFileLink, kFifo };
  // The texts of the chosen language, where Setup.xml has them.
  const std::string link = platform::Cp936(u8"符号链接");
  const std::string special = platform::Cp936(u8"特殊文件");
  const std::string texts =
      "PackageLink=\"[_$Path] " + link + "\" PackageSpecial=\"[_$Path] " + special + "\"";
  const struct {
    const char* entry;
    Entry plant;
    std::string interfaceTexts;
    std::string what;
  } cases[] = {
      {"Docs", Entry::kFolderLink, "", "\", which is a symbolic link"},
      {"Data/key.pem", Entry::kFileLink, "", "\", which is a symbolic link"},
      {"Data/pipe", Entry::kFifo, "", "\", which is a special file"},
      {"Docs", Entry::kFolderLink, texts, "] " + link},
      {"Data/pipe", Entry::kFifo, texts, "] " + special},
  };
  Write("ReadMe.txt", "read me");
  Write("Data/plain.dat", "plain");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string entry = installer_ + "/" + c.entry;
    if (c.plant == Entry::kFolderLink) Plant(outside_, entry);
    if (c.plant == Entry::kFileLink) Plant(outside_ + "id_rsa", entry);
    if (c.plant == Entry::kFifo) ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    MakeWizard("", c.interfaceTexts);
    GoToInstallPage(target_);
    const size_t before = BoxTexts().size();
    wizard_->OnNext();
    EXPECT_FALSE(wizard_->copying());
    EXPECT_EQ(wizard_->currentStep(), 4);
    ASSERT_EQ(BoxTexts().size(), before + 1);
    const std::string box = BoxTexts().back();
    EXPECT_NE(box.find(entry + c.what), std::string::npos) << box;
    if (c.interfaceTexts.empty()) {
      EXPECT_NE(box.find("the installation is refused"), std::string::npos) << box;
    }
    EXPECT_TRUE(Names(target_).empty()) << testing::PrintToString(Names(target_));
    ExpectOutsideUntouched();
    wizard_.reset();
    ASSERT_EQ(::unlink(entry.c_str()), 0);
  }
}

TEST_F(PlantedLinksTest, TheCopyStopsAtALinkThatAppearsInThePackage) {
  Write("A.txt", "first");
  Plant(outside_ + "id_rsa", installer_ + "/B.txt");
  Write("C.txt", "never reached");
  ASSERT_TRUE(fs_.CreateFolder(target_).ok());
  WorkerGate gate;
  CopyProgressQueue progress;
  CopyJob job({&progress, installer_, target_ + "/", {}}, gate, "", system_);
  job.Run();
  std::optional<CopyProgress> last;
  while (std::optional<CopyProgress> message = progress.TryTake()) last = message;
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->wParam, kCopyFinished);
  EXPECT_EQ(last->lParam, 1);
  EXPECT_EQ(Read(target_ + "/A.txt"), "first");
  EXPECT_EQ(Read(target_ + "/B.txt"), "<missing>");
  EXPECT_EQ(Read(target_ + "/C.txt"), "<missing>");
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("\"" + installer_ + "/B.txt\", which is a symbolic link"),
            std::string::npos)
      << BoxTexts()[0];
  ExpectOutsideUntouched();
}

}  // namespace
}  // namespace setup_test
