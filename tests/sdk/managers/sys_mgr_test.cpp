// SysMgr: its adapters' sections and the notice history against the QVCom double.
#include "sdk/managers/sys_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/bindings/gdm.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/system/t_sys_property.h"
#include "framework/system/t_user_info.h"
#include "managers/manager_fixture.h"
#include "sdk/managers/notice_history.h"
#include "sdk/session/session_legacy_bodies.h"

namespace {

// Runs SysMgr functions by name and checks the return code, the error text and the response
// sections. The fixture's constructor puts the global state in place first: the system properties,
// user number N001, an absent record maximum and the two host interfaces. A test then scripts the
// QVCom double, calls Run with a request section, and reads back both the response and the text
// that was sent to the host. The date range check is tested on its own, without the fixture.
class SysMgrTest : public managers_test::ManagerFixture<SysMgr> {
 protected:
  SysMgrTest() {
    // A raw global that this fixture owns. The destructor deletes it and sets it to null, so no
    // later test finds a dangling pointer.
    g_SysProperty = new TSysProperty("QvSdk");
    TUserInfo().SetUserNo("N001");
    // Each test starts without a maximum, whatever an earlier test has set.
    SetMaxRecordCount("");
    Define("QVDLRHMG");
    Define("DCHISMSG");
  }
  ~SysMgrTest() override {
    delete g_SysProperty;
    g_SysProperty = nullptr;
  }

  // The system parameter QVSDK.MAX_HISMSG_RECNUM; empty text: absent.
  void SetMaxRecordCount(const std::string& value) {
    TIni parameters;
    // An empty value leaves the key out but keeps the [QVSDK] section, so the tests see a missing
    // key and not a key with empty text.
    parameters.LoadFromStream(value.empty() ? "[QVSDK]\r\n"
                                            : "[QVSDK]\r\nMAX_HISMSG_RECNUM=" + value + "\r\n");
    GDM::SetIni(sys_prop::kSysParam, parameters);
  }

  // Does not check the dates. The callers add further fields to the returned record before they
  // wrap it in a request section.
  static QVProperty Range(const std::string& begin, const std::string& end) {
    QVProperty record;
    record["BGNDAT"] = begin;
    record["ENDDAT"] = end;
    return record;
  }
};

// The limit applies to the difference of the dates, not to the number of days touched: from
// January 1 to April 10 of the leap year 2024 is 30 + 29 + 31 + 10 = 100 and passes, one day more
// fails. A malformed begin date, a malformed end date, a reversed range and a range that is too
// long each have their own code.
TEST(NoticeDateRangeTest, AllowsAtMostOneHundredDays) {
  struct Case {
    const char* begin;
    const char* end;
    const char* error;  // empty: passes
  } cases[] = {
      {"20240101", "20240410", ""},  // exactly 100 days
      {"20240101", "20240411", "SDK0146  ;100"},
      {"20240102", "20240101", "SDK0145"},
      {"20240101", "20240101", ""},
      {"2024011", "20240101", "SDK0143"},
      {"20240101", "20240230", "SDK0144"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that a passing case also proves that the check left the
    // error empty.
    QVString error;
    EXPECT_EQ(CheckNoticeDateRange(c.begin, c.end, error), std::string(c.error).empty())
        << c.begin << " " << c.end;
    EXPECT_EQ(error, c.error) << c.begin << " " << c.end;
  }
}

TEST_F(SysMgrTest, NamesAndRequiredSections) {
  // Function names are case sensitive: "login" is unknown, while "Login" is dispatched in the next
  // test.
  EXPECT_EQ(Run("login", QVIniPlus()), -9);
  EXPECT_EQ(error_, "Function is not supported by SysMgr Module.FuncName=login");
  for (const auto& [name, section] :
       {std::pair{"SetConfig", "SDKCFGSTX"}, std::pair{"GetSysInfo", "SDKSYINFX"},
        std::pair{"ListMode", "SDKMDLSTX"}, std::pair{"GetHisNotice", "QVDLRHMGX"},
        std::pair{"GetHisNoticeEX", "DCHISMSGX"}}) {
    EXPECT_EQ(Run(name, QVIniPlus()), -3) << name;
    EXPECT_EQ(error_, std::string("there is a lack of interface ") + section + "!");
  }
  // A failing adapted function still leaves its response section.
  EXPECT_NE(Run("GetNewNotice", QVIniPlus()), 0);
  EXPECT_TRUE(response_.IsSectionExist("NTQNTCGTZ"));
}

TEST_F(SysMgrTest, LoginThatJoinsAnotherLoginIsRefused) {
  InstallSessionLegacyBodies();
  QVProperty record;
  // Type -2 asks to join an existing login by its name. An unknown function also answers -9, so
  // only the error text proves that the attach itself was refused.
  record["LGNTYP"] = "-2";
  record["LGNNAM"] = "ALICE";
  EXPECT_EQ(Run("Login", Request("SDKUSRLNX", record)), -9);
  EXPECT_EQ(error_, kAttachRefusedText);
}

TEST_F(SysMgrTest, NoticeHistoryUnpacksEachNoticeByItsType) {
  // The marks between the bars decide the flags: MIE and IMG give NTCTYPEA its MIEFLG and IMGFLG,
  // and NTCTYPEB has neither mark.
  g_GlobalVar->SetNoticeParams({{"NTCTYPEA", "|MIE|IMG|"}, {"NTCTYPEB", "|X|"}});
  // The content is cut by these widths, so "HEADabc" becomes TITLE "HEAD" and BODY "abc".
  com_.DefineFields("NTCTYPEA", {{"TITLE", 4}, {"BODY", 3}});
  TIniPlus reply;
  reply["QVDLRHMGZ"] = {
      {{"MSGNBR", "1"}, {"MSGTYP", "NTCTYPEA"}, {"MSGCON", "HEADabc"}},
      {{"MSGNBR", "2"}, {"MSGTYP", "NTCTYPEB"}, {"MSGCON", "whatever"}},
      {{"MSGNBR", "3"}, {"MSGTYP", "NTCTYPEA"}, {"MSGCON", "NEXTxyz"}},
  };
  com_.On("Comm", "QVDLRHMG").Reply(reply);
  QVProperty query = Range("20240101", "20240410");
  // Eight blanks pass as a type and reach the host unchanged, whereas a type of seven characters
  // is refused.
  query["MSGTYP"] = "        ";
  query["MSGNBR"] = std::string(19, '9');  // not checked here
  ASSERT_EQ(Run("GetHisNotice", Request("QVDLRHMGX", query)), 0) << error_;

  const auto sent = com_.Requests("Comm");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].mode, 2008);
  // The query carries no USRNBR; the value is the user number set in the fixture.
  EXPECT_NE(sent[0].text.find("USRNBR=N001"), std::string::npos) << sent[0].text;
  EXPECT_NE(sent[0].text.find("MSGTYP=        "), std::string::npos) << sent[0].text;

  // Each notice goes to the section named after its type plus "Y". Notices 1 and 3 share a type
  // and keep their order there, although notice 2 stood between them.
  ASSERT_EQ(response_.GetSectionSize("NTCTYPEAY"), 2);
  const QVProperty first = response_.GetProperty("NTCTYPEAY", 0);
  EXPECT_EQ(first.GetValue("TITLE"), "HEAD");
  EXPECT_EQ(first.GetValue("BODY"), "abc");
  EXPECT_EQ(first.GetValue("MSGNBR"), "1");
  EXPECT_EQ(first.GetValue("MIEFLG"), "Y");
  EXPECT_EQ(first.GetValue("IMGFLG"), "Y");
  EXPECT_EQ(response_.GetProperty("NTCTYPEAY", 1).GetValue("MSGNBR"), "3");
  // A type without a host definition: only its type, number and flags.
  ASSERT_EQ(response_.GetSectionSize("NTCTYPEBY"), 1);
  const QVProperty other = response_.GetProperty("NTCTYPEBY", 0);
  EXPECT_EQ(other.size(), 2u);
  EXPECT_FALSE(other.ContainsKey("MIEFLG"));
  // The host's own section still lists all three notices, but without the packed content.
  ASSERT_EQ(response_.GetSectionSize("QVDLRHMGZ"), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(response_.GetProperty("QVDLRHMGZ", i).ContainsKey("MSGCON"));
  }
}

TEST_F(SysMgrTest, NoticeHistoryRefusesBrokenFieldsBeforeSending) {
  QVProperty shortType = Range("20240101", "20240102");
  shortType["MSGTYP"] = "ABCDEFG";
  EXPECT_EQ(Run("GetHisNotice", Request("QVDLRHMGX", shortType)), -3);
  EXPECT_EQ(error_, "SDKS001");
  QVProperty longNumber = Range("20240101", "20240102");
  longNumber["MSGNBR"] = std::string(19, '1');
  EXPECT_EQ(Run("GetHisNoticeEX", Request("DCHISMSGX", longNumber)), -3);
  EXPECT_EQ(error_, "SDK0186");
  QVProperty longLast = Range("20240101", "20240102");
  longLast["LSTNBR"] = std::string(19, '1');
  EXPECT_EQ(Run("GetHisNoticeEX", Request("DCHISMSGX", longLast)), -3);
  EXPECT_EQ(error_, "SDK0187");
  // All three refusals come before the host is called, so the double has recorded nothing.
  EXPECT_TRUE(com_.Requests("Comm").empty());
  EXPECT_TRUE(response_.empty());
}

TEST_F(SysMgrTest, ExtendedNoticeHistoryBoundsTheRecordCount) {
  com_.On("Comm", "DCHISMSG").Always().Reply("[DCHISMSGZ]\r\n");
  // A given count must be from 100 up to the maximum, inclusive. Without a maximum even 100 is
  // refused, and 10000 fails although 20000 is configured, so the parameter is not the only upper
  // limit. 0x64 is read as hexadecimal 100 and sent as it was written. An absent count becomes
  // 1000 and is not compared with the maximum, as the case with 500 shows.
  struct Case {
    const char* count;  // null: absent
    const char* maximum;
    const char* error;  // empty: sent
    const char* sent;
  } cases[] = {
      {nullptr, "", "", "RECNUM=1000"},          {nullptr, "500", "", "RECNUM=1000"},
      {"99", "1000", "SDK0185  ;1000", nullptr}, {"100", "", "SDK0185  ;", nullptr},
      {"0x64", "1000", "", "RECNUM=0x64"},       {"10000", "20000", "SDK0185  ;20000", nullptr},
      {"1000", "1000", "", "RECNUM=1000"},
  };
  for (const Case& c : cases) {
    SetMaxRecordCount(c.maximum);
    QVProperty query = Range("20240101", "20240102");
    if (c.count != nullptr) query["RECNUM"] = c.count;
    // The double collects the requests of all cases, so a case is judged by the growth of the
    // list.
    const size_t before = com_.Requests("Comm").size();
    const int result = Run("GetHisNoticeEX", Request("DCHISMSGX", query));
    const std::string label = std::string(c.count != nullptr ? c.count : "-") + "/" + c.maximum;
    if (std::string(c.error).empty()) {
      ASSERT_EQ(result, 0) << label << " " << error_;
      const auto sent = com_.Requests("Comm");
      ASSERT_EQ(sent.size(), before + 1) << label;
      EXPECT_EQ(sent.back().mode, 2308);
      EXPECT_NE(sent.back().text.find(c.sent), std::string::npos) << label << sent.back().text;
    } else {
      EXPECT_EQ(result, -3) << label;
      EXPECT_EQ(error_, c.error) << label;
    }
  }
}

TEST_F(SysMgrTest, HostFailureAnswersMinusOneWithItsText) {
  // A host failure answers -1, which sets it apart from the -3 of a refused request.
  com_.On("Comm", "QVDLRHMG").Fail("QVCM123 the host is away");
  EXPECT_EQ(Run("GetHisNotice", Request("QVDLRHMGX", Range("20240101", "20240102"))), -1);
  EXPECT_NE(error_.find("the host is away"), std::string::npos) << error_;
  EXPECT_TRUE(response_.empty());
}

}  // namespace
