/*
 * Checks the folder and file paths that TLocalFile builds from a root directory, the language and
 * a user's folder name. The root is set first, then the data path flag, and SetDataDirs derives
 * the data folders from both and creates some of them on disk. All tests share one installation,
 * which the fixture restores before and after each of them.
 */
#include "framework/system/t_local_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/resource_installation.h"
#include "framework/types/t_exception.h"

namespace {

using resource_test::Installation;

class TLocalFileTest : public ::testing::Test {
 protected:
  void SetUp() override { install.Restore(); }
  // SetDataDirs can leave these folders behind. They must go, because one test expects that Data
  // does not exist.
  void TearDown() override {
    std::filesystem::remove_all(install.root() + "Data");
    std::filesystem::remove_all(install.root() + "Temp");
    install.Restore();
  }
  Installation& install = Installation::Get();
};

TEST_F(TLocalFileTest, LayoutUnderTheRootByConcatenation) {
  TLocalFile files;
  // The root is joined to the names without a separator, so "C:\\Bank" gives "C:\\BankBin\\". A
  // caller has to pass a root that ends in one.
  files.SetRootDir("C:\\Bank");
  EXPECT_EQ(files.GetBinDir(), "C:\\BankBin\\");
  files.SetRootDir(install.root());
  EXPECT_EQ(files.GetRootDir(), install.root());
  EXPECT_EQ(files.GetPropDir(), install.root() + "SysProp\\");
  EXPECT_EQ(files.GetAbsSysDir(), install.root() + "SysData\\");
  EXPECT_EQ(files.GetQVComDll(), install.root() + "Bin\\QVCom.Dll");
  EXPECT_EQ(files.GetChainFile(), install.root() + "SysData\\qv_chain.dat");
  EXPECT_EQ(files.GetTrsCodPath(), install.root() + "SysProp\\TRSCOD.INI");
}

TEST_F(TLocalFileTest, HelpFilesFollowTheLanguage) {
  struct Case {
    const char* language;
    const char* help;
    const char* csHelp;
  };
  for (const Case& c :
       {Case{"English", "Help\\QuayViewEN.chm", "Help\\QuayViewEN.hlp"},
        Case{"Traditional Chinese", "Help\\QuayViewBIG.chm", "Help\\QuayViewBIG.hlp"},
        Case{"Simplified Chinese", "Help\\QuayView.chm", "Help\\QuayViewCS.hlp"}}) {
    SCOPED_TRACE(c.language);
    install.Restore();
    // The language is set before the object is created and asked for its paths, after Restore has
    // removed the choice of the pass before.
    install.SetValue("Language", c.language);
    TLocalFile files;
    files.SetRootDir(install.root());
    EXPECT_EQ(files.GetHelpFile(), install.root() + c.help);
    EXPECT_EQ(files.GetCsHelp(), install.root() + c.csHelp);
  }
}

TEST_F(TLocalFileTest, DataDirsAndTheDefaultDataPath) {
  TLocalFile files;
  files.SetRootDir(install.root());
  files.SetAccountDir("/acc/");
  // With the flag off, the account folder set above is kept. With it on, as further down, the
  // account, pay, salary and other folders all become the data folder.
  files.SetDefDataPath(false);
  // An empty folder name is replaced by twelve zeros, and the date becomes part of the temporary
  // pay file's name.
  files.SetDataDirs("20240102", "");
  const std::string data = install.root() + "Data\\000000000000\\";
  EXPECT_EQ(files.GetDataDir(), data);
  EXPECT_EQ(files.GetSysDataDir(), install.root() + "SysData\\000000000000\\");
  EXPECT_EQ(files.GetLocalInfo(), install.root() + "SysData\\000000000000\\LocalInfo.einf");
  EXPECT_EQ(files.GetPayTempFile(), data + "Temp20240102.epam");
  EXPECT_EQ(files.GetAccountDir(), "/acc/");
  // Only the last level is made: Data/ is missing, so its folder is not created; Temp/ is.
  EXPECT_TRUE(std::filesystem::is_directory(install.root() + "SysData/000000000000"));
  EXPECT_FALSE(std::filesystem::exists(install.root() + "Data"));
  EXPECT_TRUE(std::filesystem::is_directory(install.root() + "Temp"));

  files.SetDefDataPath(true);
  // The call is repeated because the folders are worked out here, using the flag as it stands at
  // that moment.
  files.SetDataDirs("20240102", "123");
  const std::string data123 = install.root() + "Data\\123\\";
  for (const std::string& folder :
       {files.GetAccountDir(), files.GetPayDir(), files.GetSalaryDir(), files.GetOtherDir()}) {
    EXPECT_EQ(folder, data123);
  }
}

TEST_F(TLocalFileTest, DataDirsTakeOnlyAPlainFolderName) {
  TLocalFile files;
  files.SetRootDir(install.root());
  files.SetDefDataPath(false);
  // A valid name first, so the loop can show that a refused one leaves the earlier folders
  // unchanged.
  files.SetDataDirs("20240102", "user01");
  const std::string data = install.root() + "Data\\user01\\";
  ASSERT_EQ(files.GetDataDir(), data);
  using namespace std::string_literals;
  // The s suffix matters for "a\0b": as a plain C string it would end at the null character and
  // arrive as "a", an acceptable name.
  for (const std::string& folder : {".."s, "."s, "../x"s, "a/b"s, "a\\b"s, "\\"s, "a\0b"s}) {
    SCOPED_TRACE(folder);
    // The name is checked before any path is changed, so after the exception both data folders
    // still point to user01.
    EXPECT_THROW(files.SetDataDirs("20240102", folder), TException);
    EXPECT_EQ(files.GetDataDir(), data);
    EXPECT_EQ(files.GetSysDataDir(), install.root() + "SysData\\user01\\");
  }
  // Dots are refused only where the whole name is "." or ".."; three dots, or a dot inside a name,
  // are ordinary.
  EXPECT_TRUE(TLocalFile::IsPlainFolderName("..."));
  EXPECT_TRUE(TLocalFile::IsPlainFolderName("a.b"));
}

}  // namespace
