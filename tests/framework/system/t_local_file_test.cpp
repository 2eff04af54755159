#include "framework/system/t_local_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/resources/resource_databases.h"
#include "framework/types/t_exception.h"
#include "support/resource_installation.h"

namespace {

using resource_test::Installation;

std::string English() { return "English"; }

// The root folder in the store when the language is asked.
std::string g_rootWhenAsked;
std::string RecordRootAndNameEnglish() {
  g_rootWhenAsked = TLocalFile().GetRootDir();
  return "English";
}

class TLocalFileTest : public ::testing::Test {
 protected:
  void SetUp() override { install.Restore(); }
  void TearDown() override {
    std::filesystem::remove_all(install.root() + "Data");
    std::filesystem::remove_all(install.root() + "Temp");
    install.Restore();
  }
  Installation& install = Installation::Get();
};

TEST_F(TLocalFileTest, LayoutUnderTheRootByConcatenation) {
  TLocalFile files;
  files.SetRootDir("C:\\Bank", &English);
  EXPECT_EQ(files.GetBinDir(), "C:\\BankBin\\");
  files.SetRootDir(install.root(), &English);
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
    install.SetValue("Language", c.language);
    TLocalFile files;
    files.SetRootDir(install.root(), &CurrentLanguageEnglishName);
    EXPECT_EQ(files.GetHelpFile(), install.root() + c.help);
    EXPECT_EQ(files.GetCsHelp(), install.root() + c.csHelp);
  }
}

// The resource set-up behind the language loads SQLite from the root folder in the store.
TEST_F(TLocalFileTest, TheLanguageIsAskedAfterTheRootIsWritten) {
  TLocalFile files;
  files.SetRootDir("C:\\Bank\\", &English);
  files.SetRootDir(install.root(), &RecordRootAndNameEnglish);
  EXPECT_EQ(g_rootWhenAsked, install.root());
  EXPECT_EQ(files.GetHelpFile(), install.root() + "Help\\QuayViewEN.chm");
}

TEST_F(TLocalFileTest, DataDirsAndTheDefaultDataPath) {
  TLocalFile files;
  files.SetRootDir(install.root(), &English);
  files.SetAccountDir("/acc/");
  files.SetDefDataPath(false);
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
  files.SetDataDirs("20240102", "123");
  const std::string data123 = install.root() + "Data\\123\\";
  for (const std::string& folder :
       {files.GetAccountDir(), files.GetPayDir(), files.GetSalaryDir(), files.GetOtherDir()}) {
    EXPECT_EQ(folder, data123);
  }
}

TEST_F(TLocalFileTest, DataDirsTakeOnlyAPlainFolderName) {
  TLocalFile files;
  files.SetRootDir(install.root(), &English);
  files.SetDefDataPath(false);
  files.SetDataDirs("20240102", "user01");
  const std::string data = install.root() + "Data\\user01\\";
  ASSERT_EQ(files.GetDataDir(), data);
  using namespace std::string_literals;
  for (const std::string& folder : {".."s, "."s, "../x"s, "a/b"s, "a\\b"s, "\\"s, "a\0b"s}) {
    SCOPED_TRACE(folder);
    EXPECT_THROW(files.SetDataDirs("20240102", folder), TException);
    EXPECT_EQ(files.GetDataDir(), data);
    EXPECT_EQ(files.GetSysDataDir(), install.root() + "SysData\\user01\\");
  }
  EXPECT_TRUE(TLocalFile::IsPlainFolderName("..."));
  EXPECT_TRUE(TLocalFile::IsPlainFolderName("a.b"));
}

}  // namespace
