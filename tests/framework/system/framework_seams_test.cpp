// The lower floors reach the module's store, log, crypto binding and system parameter tables
// through the seams the module installs at its start (installed here by the test installation).
#include "framework/system/framework_seams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/bindings/field_definition_file.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/host_text_checks.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "system/sys_prop_environment.h"

namespace {

using sys_prop_test::SysPropTest;

class FrameworkSeamsTest : public SysPropTest {
 protected:
  void TearDown() override {
    delete g_SysProperty;
    g_SysProperty = nullptr;
    SysPropTest::TearDown();
  }

  // The text of the TException the load raises, or "" when it returns.
  std::string LoadFailure(const std::string& path) {
    TIni ini;
    try {
      LoadFieldDefinitionFile(path, ini);
    } catch (const TException& e) {
      return e.GetMessage();
    }
    return "";
  }
};

TEST_F(FrameworkSeamsTest, ErrorLinesOfTheTextChecksReachTheLogEncipheredThroughTheStore) {
  const std::string path = env.root() + "SysData/seams.log";
  GDM::SetProperty("SYS:BASE:LOGCFG", {{"LOGPATH", env.root() + "SysData\\seams.log"},
                                       {"ID", "NotLogin"},
                                       {"PASSWORD", "Lq3vZ8nKw2"},
                                       {"MAXSIZE", "2000000"}});
  EXPECT_TRUE(CheckIllegalChar("A=\x01", true, "Seams"));

  const std::string file = sys_prop_test::ReadBytes(path);
  ASSERT_GE(file.size(), 2u);
  const std::string entry =
      g_QVCrypt->SymkeyDecrypt(Base64::Decode(file.substr(0, file.size() - 2)), "Lq3vZ8nKw2");
  EXPECT_NE(entry.find("[NotLogin][ERROR][Seams]"), std::string::npos) << entry;
  std::filesystem::remove(path);
}

TEST_F(FrameworkSeamsTest, FieldDefinitionFilesGoThroughTheModulesTablesWhileTheyExist) {
  const std::string missing = env.PropDir() + "FLDDEF.INI";
  // Without the tables object the crypto binding reads the file, and the list of downloaded files
  // stays.
  EXPECT_EQ(LoadFailure(missing), "QVFR040 ;" + missing);
  EXPECT_TRUE(std::filesystem::exists(env.DownloadedList()));
  TIni city;
  LoadFieldDefinitionFile(env.PropDir() + "city.ini", city);

  // The tables' reader drops the list, so that a damaged file is fetched again.
  g_SysProperty = new TSysProperty("QvSdk");
  EXPECT_NE(LoadFailure(missing).find("QVFR040"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(env.DownloadedList()));
  TIni cityThroughTables;
  LoadFieldDefinitionFile(env.PropDir() + "city.ini", cityThroughTables);
  EXPECT_FALSE(cityThroughTables.ListSection().empty());
  EXPECT_EQ(cityThroughTables.ListSection(), city.ListSection());
}

}  // namespace
