/*
 * Checks how the resource layer finds its databases, settles the current charset and keeps its
 * connections. The tests change the installation's registry values, files or stored application
 * name, then look something up, which sets the layer up when needed. What a set-up finds stays in
 * force until a reset, so a changed setting shows only after ResetResourceDatabases or Restore.
 * The installation is shared by the whole test program, which is why the fixture restores it
 * before and after each test.
 */
#include "framework/resources/resource_databases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "qvplatform/literal_text.h"
#include "framework/resources/general_exception.h"
#include "support/resource_installation.h"
#include "framework/types/t_exception.h"

namespace {

using resource_test::Installation;

class ResourceDatabasesTest : public ::testing::Test {
 protected:
  void SetUp() override { Installation::Get().Restore(); }
  void TearDown() override { Installation::Get().Restore(); }
  Installation& install = Installation::Get();
};

struct LanguageCase {
  const char* language;
  int charset;
  const char* englishName;
};

TEST_F(ResourceDatabasesTest, LanguageOfTheInstallationFixesTheCharset) {
  const LanguageCase cases[] = {
      {"Simplified Chinese", 936, "Simplified Chinese"},
      {"Traditional Chinese", 950, "Traditional Chinese"},
      {"English", 437, "English"},
      {"", 936, "Simplified Chinese"},         // no Language: 936
      {"Klingon", 936, "Simplified Chinese"},  // no row of that name: 936
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.language);
    // Restore also resets the resource layer. Without it the charset settled for the first case,
    // 936, would still answer for the later ones.
    install.Restore();
    install.SetValue("Language", c.language);
    EXPECT_EQ(CurrentCharset(), c.charset);
    EXPECT_EQ(CurrentLanguageEnglishName(), c.englishName);
  }
}

TEST_F(ResourceDatabasesTest, LanguageNamesComeFromTheWholeTable) {
  // The charset look-up leaves one name in the cache; a pair it lacks still finds its row.
  EXPECT_EQ(LanguageName(936, 936), platform::Cp936(u8"简体中文"));
  EXPECT_EQ(CurrentLanguageName(), platform::Cp936(u8"简体中文"));
  // The first argument picks the language and the second the charset its name is written in: 950
  // with 437 gives the English name of Traditional Chinese, 950 with 936 the simplified one.
  EXPECT_EQ(LanguageName(950, 437), "Traditional Chinese");
  EXPECT_EQ(LanguageName(950, 936), platform::Cp936(u8"繁体中文"));
  EXPECT_EQ(LanguageName(123, 437), "");
}

TEST_F(ResourceDatabasesTest, MissingInstallPathFailsEveryLookUpAgain) {
  install.SetValue("InstallPath", "");
  // The second round shows that a failed set-up is not remembered as done: it raises the same
  // exception instead of returning quietly.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      InitResourceDatabases();
      FAIL() << "no exception";
    } catch (const GeneralException& error) {
      EXPECT_EQ(error.Message(), platform::Cp936(u8"找不到数据库"));
    }
  }
  EXPECT_THROW(LookupLanguageName(936, 936), GeneralException);  // every look-up tries again
}

TEST_F(ResourceDatabasesTest, UnopenableFileFailsTheSetUpAndResets) {
  // The folder itself is absent here, so SQLite cannot create the file. A file absent from an
  // existing folder is no error, as AbsentFileIsCreatedEmpty shows.
  install.SetValue("InstallPath", install.root() + "missing/");
  try {
    InitResourceDatabases();
    FAIL() << "no exception";
  } catch (const GeneralException& error) {
    EXPECT_EQ(error.Message(), platform::Cp936(u8"路径有错"));
  }
  EXPECT_EQ(GetResourceDatabase(kResourceDb), nullptr);
  install.SetValue("InstallPath", install.root());
  EXPECT_EQ(CurrentCharset(), 936);  // the next look-up sets up again
}

TEST_F(ResourceDatabasesTest, AbsentFileIsCreatedEmpty) {
  std::filesystem::remove(install.SysData("resource.svr"));
  EXPECT_EQ(CurrentCharset(), 936);
  EXPECT_TRUE(std::filesystem::exists(install.SysData("resource.svr")));
}

TEST_F(ResourceDatabasesTest, ACharsetThatIsNotPositiveReadsAs936) {
  // The row is found by its name, but its charset is 0, so the look-up must turn it into 936
  // rather than hand out 0.
  install.Execute(kResourceDb, "insert into languagenames values (437, 0, 'Nowhere')");
  install.SetValue("Language", "Nowhere");
  EXPECT_EQ(CurrentCharset(), 936);
  EXPECT_EQ(ReadCurrentCharset(), 936);  // set once: no second set-up
}

TEST_F(ResourceDatabasesTest, EachThreadHasItsOwnConnections) {
  InitResourceDatabases();
  sqlite3* mine = GetResourceDatabase(kResourceCli);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetResourceDatabase(kResourceCli), mine);
  sqlite3* other = nullptr;
  // The new thread makes no set-up call of its own and still gets a connection. The join comes
  // before the comparison, and the pointer is only compared afterwards, since its owning thread
  // has ended.
  std::thread([&] { other = GetResourceDatabase(kResourceCli); }).join();
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, mine);
}

TEST_F(ResourceDatabasesTest, ResetForgetsTheFolderAndTheCharset) {
  EXPECT_EQ(CurrentCharset(), 936);
  ResetResourceDatabases();
  // Asking for a connection does not set the layer up again; the charset look-up below does, and
  // so reads the new Language.
  EXPECT_EQ(GetResourceDatabase(kResourceCli), nullptr);
  install.SetValue("Language", "English");
  EXPECT_EQ(CurrentCharset(), 437);
}

TEST_F(ResourceDatabasesTest, ApplicationKeyFollowsTheStoredName) {
  // The name lives in the shared store, outside the registry and the resource layer; Restore in
  // TearDown puts "QvSdk" back.
  GDM::SetString("SYS:BASE:APPNAM", "Other");
  EXPECT_EQ(GetApplicationKey(), "SOFTWARE\\ZRT\\Other\\Application");
  EXPECT_EQ(GetResourceDataFolder(), "");  // no InstallPath under that key
}

}  // namespace
