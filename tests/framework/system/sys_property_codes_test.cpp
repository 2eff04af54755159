// The code, currency and named-parameter look-ups of TSysProperty, answered from the loaded
// fixture tables under charsets 936 and 950.
#include <gtest/gtest.h>

#include <string>

#include "framework/config/t_ini.h"
#include "qvplatform/literal_text.h"
#include "system/sys_prop_environment.h"
#include "framework/system/t_sys_property.h"

namespace {

using platform::Cp936;
using platform::Cp950;
using sys_prop_test::SysPropTest;

using ByCode = std::string (TSysProperty::*)(const std::string&);

// Shared fixture for both charsets. A test sets big5_ when it wants the traditional forms, calls
// Load, and then compares what the look-ups return with Text, which encodes the expected value in
// the same charset.
class SysPropertyCodesTest : public SysPropTest {
 protected:
  // ASSERT_TRUE ends only this helper when the load fails. The calling test goes on, so its later
  // expectations may fail as well, and the first failure is the one to read.
  void Load(const std::string& language) {
    env.Prepare(language);
    ASSERT_TRUE(properties.LoadWithKey());
  }
  // The text in the charset of the loaded language: its simplified or its traditional form.
  std::string Text(const char8_t* gb, const char8_t* big5) const {
    return big5_ ? Cp950(big5) : Cp936(gb);
  }

  // Every code table both ways, read from its own section.
  void CheckCodeTables() {
    // One code with its text in both written forms. The two member pointers let a single loop
    // drive look-ups that share the signature string to string.
    struct Row {
      ByCode toText;
      ByCode toCode;  // null where the table has no look-up by text
      const char* code;
      const char8_t* gb;
      const char8_t* big5;
    };
    // Some codes recur on purpose: "F" is 已完成 for GetC_OrdSta but 失败 for GetC_OrdSts, so a look-up
    // that read its neighbour's section would return the wrong text and fail here.
    const Row rows[] = {
        {&TSysProperty::GetC_CcyNbr, &TSysProperty::GetCcyNbr, "32", u8"美元", u8"美元"},
        {&TSysProperty::GetC_BbkNbr, &TSysProperty::GetBbkNbr, "75", u8"深圳分行", u8"深圳分行"},
        {&TSysProperty::GetC_CorPst, &TSysProperty::GetCorPst, "02", u8"会计", u8"會計"},
        {&TSysProperty::GetC_CtfTyp, &TSysProperty::GetCtfTyp, "P02", u8"护照", u8"護照"},
        {&TSysProperty::GetC_CtnCod, &TSysProperty::GetCtnCod, "US", u8"美国", u8"美國"},
        {&TSysProperty::GetC_UsrTyp, nullptr, "2", u8"管理员", u8"管理員"},
        {&TSysProperty::GetC_UsrSts, nullptr, "L", u8"锁定", u8"鎖定"},
        {&TSysProperty::GetC_IntCod, nullptr, "01", u8"协定存款",
         u8"協定存款"},  // not NEWHOSTPARAM's 活期
        {&TSysProperty::GetC_StsCod, nullptr, "C", u8"销户", u8"銷戶"},
        {&TSysProperty::GetC_AccItm, nullptr, "10001", u8"活期存款", u8"活期存款"},
        {&TSysProperty::GetC_AgcTyp, &TSysProperty::GetAgcTyp, "BYBC", u8"代扣费用", u8"代扣費用"},
        {&TSysProperty::GetC_AgpTyp, &TSysProperty::GetAgpTyp, "BYBC", u8"代扣费用", u8"代扣費用"},
        {&TSysProperty::GetC_SalTyp, &TSysProperty::GetSalTyp, "BYBO", u8"奖金", u8"獎金"},
        {&TSysProperty::GetC_IntTyp, nullptr, "1", u8"按日计息", u8"按日計息"},
        {&TSysProperty::GetC_BusCod, &TSysProperty::GetBusCod, "N02031", u8"直接支付",
         u8"直接支付"},
        {&TSysProperty::GetC_StlChn, &TSysProperty::GetStlChn, "1", u8"快速", u8"快速"},
        {&TSysProperty::GetC_ReqSts, nullptr, "NTE", u8"终审完毕", u8"終審完畢"},
        {&TSysProperty::GetC_RtnFlg, nullptr, "B", u8"退票", u8"退票"},
        {&TSysProperty::GetC_OprChn, nullptr, "S", u8"直联", u8"直聯"},
        {&TSysProperty::GetC_OprCod, nullptr, "D", u8"删除", u8"刪除"},
        {&TSysProperty::GetC_OrdSta, nullptr, "F", u8"已完成", u8"已完成"},
        {&TSysProperty::GetC_OrdSts, nullptr, "F", u8"失败", u8"失敗"},
        {&TSysProperty::GetC_AvlTyp, nullptr, "T", u8"转账", u8"轉賬"},
        {&TSysProperty::GetC_DrfTim, nullptr, "3", u8"三个月", u8"三個月"},
    };
    // Each row is checked as a round trip. For "32" the text look-up must give 美元, and where a
    // reverse look-up exists, 美元 must lead back to "32". A new row with a reverse look-up
    // therefore needs a text whose first entry in the table is that code.
    for (const Row& row : rows) {
      SCOPED_TRACE(row.code);
      EXPECT_EQ((properties.*row.toText)(row.code), Text(row.gb, row.big5));
      if (row.toCode != nullptr) {
        EXPECT_EQ((properties.*row.toCode)(Text(row.gb, row.big5)), row.code);
      }
    }
    // A code or a text that its table does not hold gives an empty string, not an exception.
    EXPECT_EQ(properties.GetC_StsCod("Z"), "");
    EXPECT_EQ(properties.GetBbkNbr(Text(u8"杭州分行", u8"杭州分行")), "");
    // The flag chooses between two sets of provinces. 海南省 is "46" with false and has no entry with
    // true.
    EXPECT_EQ(properties.GetC_ApvCod("44", true), Text(u8"广东省", u8"廣東省"));
    EXPECT_EQ(properties.GetApvCod(Text(u8"海南省", u8"海南省"), false), "46");
    EXPECT_EQ(properties.GetApvCod(Text(u8"海南省", u8"海南省"), true),
              "");  // no fallback between sets
    // This look-up takes the name without its 省 ending: 广东 gives the same "44" that stands for 广东省
    // above.
    EXPECT_EQ(properties.GetShortApvCod(Text(u8"广东", u8"廣東")), "44");
  }

  TSysProperty properties{"QvSdk"};
  // Nothing ties this flag to the language handed to Load. A test must set both to match before it
  // calls CheckCodeTables, or the expected texts are encoded in the wrong charset.
  bool big5_ = false;
};

TEST_F(SysPropertyCodesTest, CodeTablesUnderCharset936) {
  Load("Simplified Chinese");
  CheckCodeTables();
  EXPECT_EQ(properties.GetCcyUnt("21"), Cp936(u8"港元"));
  EXPECT_EQ(properties.GetCcyUnt("35"), Cp936(u8"元"));
  // Text that carries no known message code comes back unchanged.
  EXPECT_EQ(properties.GetHostError("plain host text"), "plain host text");
  // The part before " ;" selects the message and the part after it is placed inside the message
  // text, so x.ini ends up between 读取文件 and 失败.
  EXPECT_EQ(properties.GetHostError("QVFR040 ;x.ini"), Cp936(u8"读取文件x.ini失败"));
}

TEST_F(SysPropertyCodesTest, CodeTablesUnderCharset950) {
  big5_ = true;
  Load("Traditional Chinese");
  CheckCodeTables();
  EXPECT_EQ(properties.GetCcyUnt("35"), Cp950(u8"元"));
  // Host text is handed over in charset 936 even though the loaded language uses 950. The result
  // is both re-encoded and turned into the traditional form, 账户 to 賬戶.
  EXPECT_EQ(properties.GetHostError(Cp936(u8"账户")), Cp950(u8"賬戶"));
}

TEST_F(SysPropertyCodesTest, CurrenciesAndTheirDefaults) {
  Load("Simplified Chinese");
  // An unknown number falls back to the text "10" here, while CcyNbrToCod below answers the same
  // "99" with an empty string. Callers cannot treat the two look-ups alike.
  EXPECT_EQ(properties.GetC_CcyNbr("99"), "10");
  EXPECT_EQ(properties.GetCcyIco("10"), "cny.bmp");
  EXPECT_EQ(properties.GetCcyIco("21"), "");
  EXPECT_EQ(properties.CcyNbrToCod("21"), "HKD");
  EXPECT_EQ(properties.CcyNbrToCod("99"), "");
  EXPECT_EQ(properties.CcyCodToNbr("USD"), "32");
  EXPECT_EQ(properties.GetCcyName("HKD"), "Hong Kong Dollar");
  EXPECT_EQ(properties.GetCcyName("JPY"), "");  // the record has no CCYENG
  // Currency codes are matched with their case, so "usd" finds nothing.
  EXPECT_EQ(properties.GetCcyName("usd"), "");
}

TEST_F(SysPropertyCodesTest, NamedParametersAndTheirDefaults) {
  Load("Simplified Chinese");
  EXPECT_EQ(properties.GetEmergency("NOTICE", "none"), Cp936(u8"系统将于今晚二十二点升级"));
  // The second argument is returned as given when the name is missing, including when it is empty.
  EXPECT_EQ(properties.GetEmergency("ABSENT", "none"), "none");
  EXPECT_EQ(properties.GetEmergency("ABSENT", ""), "");
  // Hexadecimal text is accepted: 0x20 is 2 * 16 + 0 = 32.
  EXPECT_EQ(properties.GetMaxPackageOpr(), 32);  // "0x20"
  EXPECT_EQ(properties.GetMaxPackageAuth(), 200);
  EXPECT_EQ(properties.GetCertRenewDays(), 15);
  EXPECT_EQ(properties.GetAttachMaxNum("PAYMENT"), 5);
  // A stored 0 is treated like a missing entry, so both this name and ABSENT get the default of 3.
  EXPECT_EQ(properties.GetAttachMaxNum("AGENT"), 3);  // 0
  EXPECT_EQ(properties.GetAttachMaxNum("ABSENT"), 3);
  EXPECT_EQ(properties.GetFilter("RECEIPT"), "*.pdf");  // two ":"
  EXPECT_EQ(properties.GetFilter("AGENT"), "*.txt");    // one ":"
  EXPECT_EQ(properties.GetFilter("SIGN"), "");
  EXPECT_EQ(properties.GetFilter("ABSENT"), "");
  EXPECT_EQ(properties.GetBusCtr("N02030"), "10110000000000000000");
  EXPECT_EQ(properties.GetBusCtr("N02031"), "10100100010001001010");
  // A missing entry still yields 20 characters, the same width as the stored values above.
  EXPECT_EQ(properties.GetBusCtr("ABSENT"), std::string(20, '0'));
}

TEST_F(SysPropertyCodesTest, NumbersThatAreNotThereOrNotNumbers) {
  struct Case {
    const char* value;
    int certRenewDays;
    int maxPackageOpr;
  };
  // The default of 30 replaces a result of 0, whether it comes from no entry, "0" or "days". It
  // does not replace negative numbers, so "-5" stays -5. Reading skips leading blanks and stops at
  // the first character that is no digit, so " 15x" gives 15. The package limit has no default and
  // stays 0.
  for (const Case& c : {Case{nullptr, 30, 0}, Case{"0", 30, 0}, Case{"days", 30, 0},
                        Case{"-5", -5, -5}, Case{" 15x", 15, 15}}) {
    SCOPED_TRACE(c.value == nullptr ? "absent" : c.value);
    // A new table for each case, so that no entry of the case before it is carried over; the null
    // case stores it without entries.
    TIni sysParam;
    if (c.value != nullptr) {
      sysParam.WriteProperty("OTHER", "CERT_RENEW_DAYS", c.value);
      sysParam.WriteProperty("OTHER", "MAX_PACKAGE_PAYOPR", c.value);
    }
    properties.SetSysParam(sysParam);
    EXPECT_EQ(properties.GetCertRenewDays(), c.certRenewDays);
    EXPECT_EQ(properties.GetMaxPackageOpr(), c.maxPackageOpr);
  }
}

TEST_F(SysPropertyCodesTest, FirstOfTwoEqualTextsAndTheFirstCurrencyRecord) {
  TIni newHostParam;
  // Code 20 stands before 10 with the same text, so the answer "20" shows that a look-up by text
  // follows the order of the entries and not that of the codes.
  newHostParam.LoadFromStream("[NCBBKNBR]\r\n20=Twin\r\n10=Twin\r\n[SYCCYNBR]\r\n11=\r\n");
  properties.SetNewHostParam(newHostParam);
  EXPECT_EQ(properties.GetBbkNbr("Twin"), "20");
  // SYCCYNBR holds no entry 10 here, so the fallback value cannot have been read from that
  // section.
  EXPECT_EQ(properties.GetC_CcyNbr("11"), "10");  // an empty text counts as none
}

}  // namespace
