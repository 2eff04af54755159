// TSysProperty::LoadWithKey and the encrypted-file loaders against the encrypted fixture set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/bindings/gdm.h"
#include "common/fake_language_layer.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/paths.h"
#include "system/sys_prop_environment.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"

namespace {

using platform::Cp936;
using platform::Cp950;
using sys_prop_test::SysPropTest;

// The text of the exception LoadWithKey raises, or "" when it returns.
std::string LoadFailure(TSysProperty& properties) {
  // Only TException is turned into text; an exception of another type goes on to the test. A plain
  // false return is recorded as a failure by EXPECT_TRUE although the function then returns "", so
  // comparing the result with "" covers both ways a load can go wrong.
  try {
    EXPECT_TRUE(properties.LoadWithKey());
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "";
}

// QVFR040 of the resource databases (simplified Chinese) for a file.
// The message names the file as this system writes its path.
std::string ReadFailedMessage(const std::string& file) {
  return "QVFR040: " + Cp936(u8"读取文件") + platform::ToLinuxPath(file) + Cp936(u8"失败");
}

// The decoded entries of the framework log file.
std::vector<std::string> LogEntries(const std::string& path) {
  std::vector<std::string> entries;
  const std::string bytes = sys_prop_test::ReadBytes(path);
  size_t start = 0;
  // Lines are split while still encoded and decoded one at a time: "QQ==\r\nQg==\r\n" gives "A"
  // and "B". Bytes after the last CRLF are left out, so an entry counts only once its line end has
  // been written.
  for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2) {
    entries.push_back(Base64::Decode(bytes.substr(start, at - start)));
  }
  return entries;
}

// Fixture for loading the whole encrypted set. Tests damage or remove files through env, run the
// load through LoadFailure, and look at the store, the log and the list of downloaded files
// afterwards.
class LoadWithKeyTest : public SysPropTest {
 protected:
  // A plain log in the installation's SysData, as the system information start-up sets it up.
  std::string EnableLog() {
    const std::string path = env.root() + "SysData/log.dat";
    // The same file is named twice: with backslashes in the stored setting, as the framework
    // writes its paths, and with a slash in the returned path, which the test opens itself.
    GDM::SetProperty("SYS:BASE:LOGCFG", {{"LOGPATH", env.root() + "SysData\\log.dat"},
                                         {"ID", "NotLogin"},
                                         {"PASSWORD", ""},
                                         {"TOKEEP", "0.5"},
                                         {"MAXSIZE", "2000000"}});
    return path;
  }
  void TearDown() override {
    // The log settings live in the process-wide store and would outlast the test, so they are
    // emptied here; otherwise later tests would write to this log as well.
    GDM::SetProperty("SYS:BASE:LOGCFG", {});
    SysPropTest::TearDown();
  }

  TSysProperty properties{"QvSdk"};
};

TEST_F(LoadWithKeyTest, LoadsEveryTableUnchangedUnderCharset936) {
  ASSERT_EQ(LoadFailure(properties), "");

  // One or two entries are read from each table, enough to notice a file that was stored under the
  // wrong table or in the wrong charset.
  EXPECT_EQ(properties.GetCityName("4403"), Cp936(u8"深圳市"));
  EXPECT_EQ(properties.GetNewCityName("440100"), Cp936(u8"广州市"));
  EXPECT_EQ(properties.GetNewHostParamByKey("SYCCYNBR", "10"), Cp936(u8"人民币"));
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", "F"), Cp936(u8"冻结"));
  TIni financeFmt;
  properties.GetFinanceFmt(financeFmt);
  EXPECT_EQ(financeFmt.GetProperty("PAYMENT", "TRSAMT"), "3,15,N," + Cp936(u8"金额"));

  TIniPlus table;
  properties.GetRepContent(table);
  EXPECT_EQ(table.GetSectionSize("ACCBAL"), 2);
  // Rows are counted from 0, so index 1 is the second of the two ACCBAL rows.
  EXPECT_EQ(table.GetField("ACCBAL", "FLDDSC", 1), Cp936(u8"联机余额"));
  properties.GetRepDescript(table);
  EXPECT_EQ(table.GetField("REPORT", "REPDSC", 1), Cp936(u8"交易明细表"));
  properties.GetLC(table);
  EXPECT_EQ(table.GetField("CURRENCY", "CCYENG", 2), "US Dollar");
  properties.GetUniSysparam(table);
  EXPECT_EQ(table.GetField("SYSTEM", "PRMDSC", 0), Cp936(u8"超时秒数"));

  // Comment lines of the bank's files are not entries.
  EXPECT_EQ(properties.GetCityKey(Cp936(u8"南通市")), "3206");
}

TEST_F(LoadWithKeyTest, Charset950ConvertsEveryTableButUniSysparam) {
  // Lays the fixture out again for the other language. It has to come before the load, because the
  // loaded texts depend on the language.
  env.Prepare("Traditional Chinese");
  ASSERT_EQ(LoadFailure(properties), "");

  EXPECT_EQ(properties.GetCityName("4403"), Cp950(u8"深圳市"));
  EXPECT_EQ(properties.GetNewCityName("440300"), Cp950(u8"深圳市"));
  // The conversion changes the characters and not just their encoding: 广东省 becomes 廣東省.
  EXPECT_EQ(properties.GetNewHostParamByKey("SYPVCLST", "44"), Cp950(u8"廣東省"));
  EXPECT_EQ(properties.GetSysParamByKey("PBPVCCOD", "44"), Cp950(u8"廣東省"));
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", "C"), Cp950(u8"銷戶"));
  TIni financeFmt;
  properties.GetFinanceFmt(financeFmt);
  EXPECT_EQ(financeFmt.GetProperty("PAYMENT", "TRSAMT"), "3,15,N," + Cp950(u8"金額"));

  TIniPlus table;
  properties.GetRepContent(table);
  EXPECT_EQ(table.GetField("ACCBAL", "FLDDSC", 0), Cp950(u8"賬號"));
  properties.GetRepDescript(table);
  EXPECT_EQ(table.GetField("REPORT", "REPDSC", 0), Cp950(u8"賬戶餘額表"));
  properties.GetLC(table);
  EXPECT_EQ(table.GetField("CURRENCY", "CCYNAM", 1), Cp950(u8"港幣"));
  properties.GetUniSysparam(table);
  // The one table left as it was: its text is still simplified and in charset 936 after a load
  // under 950.
  EXPECT_EQ(table.GetField("SYSTEM", "PRMDSC", 1), Cp936(u8"重试次数"));
  // Names of sections and entries are never converted.
  EXPECT_EQ(properties.GetSysParamByValue("LINKER", "https://www.bank.example/corp/faq.html"),
            "FAQ");
}

TEST_F(LoadWithKeyTest, OtherCharsetsKeepCityProvinceAndCurrencyTexts) {
  struct Translation {
    std::u8string_view gb;
    const char* english;
  };
  // Stands for a charset that is neither 936 nor 950. In the checks below, texts that have an
  // entry in this layer come out in English wherever a table is converted.
  auto layer = std::make_shared<FakeLanguageLayer>(437);
  // The list also holds texts that must stay Chinese, such as 广州市 and 超时秒数. Without an entry for
  // them, a table converted by mistake would look the same as one that was kept.
  for (const Translation& t :
       {Translation{u8"广州市", "Guangzhou"}, Translation{u8"广东省", "Guangdong"},
        Translation{u8"正常", "Normal"}, Translation{u8"账号", "Account"},
        Translation{u8"超时秒数", "Timeout"}, Translation{u8"人民币", "Renminbi"}}) {
    layer->AddStringMapEntry(Cp936(t.gb), t.english);
  }
  // Has to be in force before the load so that its entries are used for the tables.
  ScopedLanguageLayer english(layer);
  ASSERT_EQ(LoadFailure(properties), "");

  // Converted: SYSPARAM, NEWHOSTPARAM, FINANCEFMT, REPCONTENT, REPDESCRIPT.
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", "A"), "Normal");
  // 人民币 is translated here but stays Chinese in the LC table below, so the table decides and not
  // the text.
  EXPECT_EQ(properties.GetNewHostParamByKey("SYCCYNBR", "10"), "Renminbi");
  TIniPlus table;
  properties.GetRepContent(table);
  EXPECT_EQ(table.GetField("ACCBAL", "FLDDSC", 0), "Account");
  // Kept: the province lists, CITY, NEWCITY, LC and UNISYSPARAM.
  EXPECT_EQ(properties.GetSysParamByKey("PBPVCCOD", "44"), Cp936(u8"广东省"));
  // Comes from the same table as the translated currency above. Within NEWHOSTPARAM the section
  // decides whether a text is converted.
  EXPECT_EQ(properties.GetNewHostParamByKey("SYPVCLST", "44"), Cp936(u8"广东省"));
  EXPECT_EQ(properties.GetCityName("4401"), Cp936(u8"广州市"));
  EXPECT_EQ(properties.GetNewCityName("440100"), Cp936(u8"广州市"));
  properties.GetLC(table);
  EXPECT_EQ(table.GetField("CURRENCY", "CCYNAM", 0), Cp936(u8"人民币"));
  properties.GetUniSysparam(table);
  EXPECT_EQ(table.GetField("SYSTEM", "PRMDSC", 0), Cp936(u8"超时秒数"));
}

TEST_F(LoadWithKeyTest, MissingCityIniRaisesQvfr040NamingTheFileAndStoresNothing) {
  // The tables of an earlier load stay in the store.
  TIni earlier;
  earlier.WriteProperty("STSCOD", "A", "earlier");
  properties.SetSysParam(earlier);
  // The log must be set up before the load that fails, or the entry checked at the end would not
  // be written to this file.
  const std::string logPath = EnableLog();
  std::filesystem::remove(env.SysPropFile("city.ini"));

  const std::string file = env.PropDir() + "city.ini";
  EXPECT_EQ(LoadFailure(properties), ReadFailedMessage(file));
  // The failed load must not replace tables halfway: the value stored before it is still the one
  // found.
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", "A"), "earlier");
  // The local list of downloaded files is gone, so the next download fetches every file.
  EXPECT_FALSE(std::filesystem::exists(env.DownloadedList()));
  const std::vector<std::string> entries = LogEntries(logPath);
  // Exactly one entry, so a failure that is logged again on its way up to the caller would be
  // noticed.
  ASSERT_EQ(entries.size(), 1u);
  // Searches within the entry because other text, which the test does not fix, may surround this
  // part.
  EXPECT_NE(entries[0].find("[NotLogin][ERROR]" + ReadFailedMessage(file)), std::string::npos)
      << entries[0];
}

TEST_F(LoadWithKeyTest, EveryRequiredFileIsFatalAndATamperedOneToo) {
  for (const char* name : {"newcity.ini", "newhostparam.ini", "sysparam.ini", "financefmt.ini"}) {
    SCOPED_TRACE(name);
    // Puts back the file removed in the pass before, so that just one is missing and the message
    // can only name that one. It also undoes what the last failed load deleted.
    env.Prepare();
    std::filesystem::remove(env.SysPropFile(name));
    EXPECT_EQ(LoadFailure(properties), ReadFailedMessage(env.PropDir() + name));
  }
  env.Prepare();
  std::string sealed = sys_prop_test::ReadBytes(env.SysPropFile("sysparam.ini"));
  // Flips the lowest bit of one byte, which needs a file of at least 41 bytes. The file still
  // exists and can be read, yet the load must report it with the same message as a missing one.
  sealed[40] = static_cast<char>(sealed[40] ^ 0x01);
  sys_prop_test::WriteBytes(env.SysPropFile("sysparam.ini"), sealed);
  EXPECT_EQ(LoadFailure(properties), ReadFailedMessage(env.PropDir() + "sysparam.ini"));
}

TEST_F(LoadWithKeyTest, WithoutADownloadedListTheReadFailureIsStillReported) {
  // Without this string the load cannot learn where the list of downloaded files is. Reading a
  // missing key must not raise an error of its own that hides the read failure.
  GDM::DeleteString("SYS:LOCALFILE:DOWNLOADEDFILE");
  const std::string logPath = EnableLog();
  std::filesystem::remove(env.SysPropFile("city.ini"));
  EXPECT_EQ(LoadFailure(properties), ReadFailedMessage(env.PropDir() + "city.ini"));
  // The list survives here, unlike in the test with a missing city.ini, because its path was taken
  // out of the store.
  EXPECT_TRUE(std::filesystem::exists(env.DownloadedList()));
  EXPECT_EQ(LogEntries(logPath).size(), 1u);
}

TEST_F(LoadWithKeyTest, MissingMultiRecordFilesAreStoredEmpty) {
  ASSERT_EQ(LoadFailure(properties), "");  // REPCONTENT and LC hold rows now
  std::filesystem::remove(env.SysPropFile("repcontent.ini"));
  std::filesystem::remove(env.SysPropFile("international.ini"));
  // The second load succeeds without the two files and has to overwrite their tables with empty
  // ones. If it merely skipped them, the rows of the first load would still be found.
  ASSERT_EQ(LoadFailure(properties), "");

  TIniPlus table;
  properties.GetRepContent(table);
  EXPECT_TRUE(table.ListSectionName().empty());
  // The currency records come from the LC table, so this look-up is empty once that table is.
  EXPECT_EQ(properties.CcyNbrToCod("10"), "");
  properties.GetRepDescript(table);
  EXPECT_EQ(table.GetSectionSize("REPORT"), 2);
  // These missing files do not count as a failed load, so the list of downloaded files is left in
  // place.
  EXPECT_TRUE(std::filesystem::exists(env.DownloadedList()));
}

TEST_F(LoadWithKeyTest, DataDefAndPropertyFiles) {
  std::string text = "kept";
  // The output is written only on success: the old text is replaced here and is still "kept" after
  // the failed call below.
  ASSERT_TRUE(properties.LoadDataDef(text));
  EXPECT_EQ(text, "[DATADEF]\nPAYMENT=ACCNBR,CCYNBR,TRSAMT\nAGENT=ACCNBR,ACCNAM,TRSAMT\n");
  std::filesystem::remove(env.SysPropFile("datadef.ini"));
  text = "kept";
  EXPECT_FALSE(properties.LoadDataDef(text));
  EXPECT_EQ(text, "kept");

  const std::string path = env.SysPropFile("prop.ini");
  // Covers the line rules in one text: "#A=2" is a comment, "no value" has no "=" and is skipped,
  // the later A=3 replaces A=1, and the blanks around B and x belong to the name and the value.
  ASSERT_TRUE(g_QVCrypt->SaveEncryptStream(path, "A=1\r\n#A=2\r\nno value\r\nA=3\r\n B = x \r\n"));
  TSysProperty::Record prop{{"old", "1"}};
  ASSERT_TRUE(properties.LoadEncryptProp(path, prop));
  EXPECT_EQ(prop, (TSysProperty::Record{{"A", "3"}, {" B ", " x "}}));
  // A failed load empties the record, the opposite of LoadDataDef, which leaves its argument
  // alone. The multi-record loader below empties its table too.
  EXPECT_FALSE(properties.LoadEncryptProp(env.SysPropFile("absent.ini"), prop));
  EXPECT_TRUE(prop.empty());

  TIniPlus table;
  table.PutField("OLD", "F", "1", 0);
  EXPECT_FALSE(properties.LoadEncryptIniPlus(env.SysPropFile("absent.ini"), table));
  EXPECT_TRUE(table.ListSectionName().empty());
}

}  // namespace
