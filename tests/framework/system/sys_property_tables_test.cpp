// TSysProperty's whole tables, section readers, item look-ups and web links over the store.
#include <gtest/gtest.h>

#include <string>

#include "framework/bindings/gdm.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "system/sys_prop_environment.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"

namespace {

using sys_prop_test::SysPropTest;

// Works on small tables written straight into the store, so the expected values can be read from
// SetUp and do not depend on the encrypted files.
class SysPropertyTablesTest : public SysPropTest {
 protected:
  void SetUp() override {
    // Runs first so that the two tables stored below are the last ones written and are what the
    // look-ups see.
    SysPropTest::SetUp();
    TIni sysParam;
    // The entries are chosen for their clashes: the name A occurs twice, the value Active belongs
    // to both A and X, FAQ and faq differ only in case, and DEMO is present but empty.
    sysParam.LoadFromStream(
        "[STSCOD]\r\nA=Active\r\nB=Blocked\r\nA=Again\r\nX=Active\r\n"
        "[PADDED]\r\nNAME=one ;two\r\n"
        "[LINKER]\r\nFAQ=https://faq.example/\r\nDEMO=\r\nfaq=lower\r\n");
    properties.SetSysParam(sysParam);
    TIni newHostParam;
    newHostParam.LoadFromStream("[NCBBKNBR]\r\n10=Guangzhou\r\n75=Shenzhen\r\n");
    properties.SetNewHostParam(newHostParam);
  }

  TSysProperty properties{"QvSdk"};
};

TEST_F(SysPropertyTablesTest, ItemsTakeTheFirstEntryAndMissingDataIsEmpty) {
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", "A"), "Active");
  EXPECT_EQ(properties.GetValue("STSCOD", "A"), "Active");
  // Both A and X hold this value; the search stops at the first entry, A.
  EXPECT_EQ(properties.GetSysParamByValue("STSCOD", "Active"), "A");
  EXPECT_EQ(properties.GetKey("STSCOD", "Active"), "A");
  EXPECT_EQ(properties.GetNewHostParamByKey("NCBBKNBR", "75"), "Shenzhen");
  EXPECT_EQ(properties.GetNewHostParamByValue("NCBBKNBR", "Guangzhou"), "10");
  // Whole, case-sensitive, untrimmed.
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", "a"), "");
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", " A"), "");
  EXPECT_EQ(properties.GetSysParamByKey("STSCOD", "Z"), "");
  EXPECT_EQ(properties.GetSysParamByKey("NOSECTION", "A"), "");
  EXPECT_EQ(properties.GetSysParamByValue("STSCOD", "Gone"), "");
  // An item's value keeps " ;"; a section's record is cut there.
  EXPECT_EQ(properties.GetSysParamByKey("PADDED", "NAME"), "one ;two");
  EXPECT_EQ(properties.GetSysParam("PADDED").at("NAME"), "one");
}

TEST_F(SysPropertyTablesTest, SectionsAsRecordsAndRecordLists) {
  // A name met twice: the later value in the record, the first in the item look-up.
  EXPECT_EQ(properties.GetSysParam("STSCOD"),
            (TSysProperty::Record{{"A", "Again"}, {"B", "Blocked"}, {"X", "Active"}}));
  // A missing section gives an empty record and raises nothing.
  EXPECT_TRUE(properties.GetSysParam("NOSECTION").empty());
  EXPECT_EQ(properties.GetSysParamEx(QVString("STSCOD")).GetValue(QVString("B")), "Blocked");

  // Starts with an old entry to show that the caller's record is emptied even when the section
  // does not exist.
  TSysProperty::Record record{{"old", "1"}};
  properties.GetNewHostParam("NOSECTION", record);
  EXPECT_TRUE(record.empty());
  properties.GetNewHostParam("NCBBKNBR", record);
  EXPECT_EQ(record.size(), 2u);
  EXPECT_EQ(properties.GetNewHostParam("NCBBKNBR"), record);

  // The QVProperty form keeps the caller's record for a missing section.
  QVProperty kept;
  kept[QVString("old")] = QVString("1");
  properties.GetNewHostParam(QVString("NOSECTION"), kept);
  EXPECT_EQ(kept.GetValue(QVString("old")), "1");
  properties.GetNewHostParam(QVString("NCBBKNBR"), kept);
  // Once the section is found the contents are replaced and not merged: two entries, with "old"
  // gone.
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.GetValue(QVString("10")), "Guangzhou");

  TIniPlus uni;
  // Each line is one record and " ;" ends each of its fields, so the section holds two rows with
  // the same field names.
  uni.LoadStream("[SYSTEM]\r\nPRMNAM=A ;PRMVAL=1 ;\r\nPRMNAM=B ;PRMVAL=2 ;\r\n", false);
  properties.SetUniSysparam(uni);
  TSysProperty::RecordList rows{{{"old", "1"}}};
  properties.GetUniSysparam("SYSTEM", rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("PRMVAL"), "2");
  // As with the plain record, a missing section empties the caller's list.
  properties.GetUniSysparam("NOSECTION", rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(properties.GetLC("NOSECTION").empty());
}

TEST_F(SysPropertyTablesTest, WholeTablesRoundTripThroughTheStore) {
  TIni city;
  city.LoadFromStream("[44]\r\n4401=Guangzhou\r\n");
  // Writing an entry and then replacing the section with nothing leaves a section without entries.
  // It does not survive the store, so only "44" is listed below.
  city.WriteProperty("EMPTY", "gone", "");
  city.ReplaceSection("EMPTY", {});
  properties.SetCity(city);
  TIni back;
  // Old content in the target table, which the read has to replace rather than add to.
  back.WriteProperty("OLD", "k", "v");
  properties.GetCity(back);
  EXPECT_EQ(back.ListSection(), std::vector<std::string>{"44"});
  EXPECT_EQ(back.GetProperty("44", "4401"), "Guangzhou");

  TIniPlus rep;
  rep.PutField("REPORT", "REPNAM", "A", 0);
  properties.SetRepDescript(rep);
  TIniPlus repBack;
  properties.GetRepDescript(repBack);
  EXPECT_EQ(repBack.ToStream(), rep.ToStream());
}

TEST_F(SysPropertyTablesTest, NeverStoredTableRaisesUntilALookUpCreatesIt) {
  // Nothing in this program stores PATTERN but this test.
  TIni pattern;
  // The order of these calls is the point of the test. Reading the whole table raises while it has
  // never been stored; looking up a single entry returns "" and leaves an empty table behind,
  // after which the same read succeeds.
  EXPECT_THROW(properties.GetPattern(pattern), TException);
  EXPECT_EQ(GDM::GetIniProperty("SYS:PROP:PATTERN", "ANY", "A"), "");
  properties.GetPattern(pattern);
  EXPECT_TRUE(pattern.ListSection().empty());
}

TEST_F(SysPropertyTablesTest, LinksComeFromTheTableElseTheBuiltInPages) {
  EXPECT_EQ(properties.GetLinker("FAQ"), "https://faq.example/");
  EXPECT_EQ(properties.GetLinker("faq"), "lower");
  // The entry exists but is empty, which counts as no entry, so the built-in page is used.
  EXPECT_EQ(properties.GetLinker("DEMO"), "https://www.bank.example/qvsdk/logon.html");
  EXPECT_EQ(properties.GetLinker("HOME"), "https://www.bank.example/");
  // The names of the built-in pages are matched with their case too, and a name known to neither
  // source gives an empty string.
  EXPECT_EQ(properties.GetLinker("home"), "");
  EXPECT_EQ(properties.GetLinker("OTHER"), "");
}

}  // namespace
