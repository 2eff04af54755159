// Account display texts and the value transforms' look-ups over the loaded fixture tables and the
// store's company list.
#include "framework/system/account_display_text.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/bindings/gdm.h"
#include "qvplatform/literal_text.h"
#include "system/sys_prop_environment.h"
#include "framework/system/sys_property_lookups.h"
#include "framework/system/t_sys_property.h"

namespace {

using platform::Cp936;
using platform::Cp950;
using sys_prop_test::SysPropTest;

// Gives each test the system parameter tables in one language and a company list in the store. A
// test calls Load first, since the language decides which texts the tables hold and in which code
// page.
class AccountDisplayTextTest : public SysPropTest {
 protected:
  void Load(const std::string& language) {
    env.Prepare(language);
    ASSERT_TRUE(properties.LoadWithKey());
    // C002 stands before C001 under the same name, so a look-up by name that took the first entry
    // of the list would give C002 and fail the tests.
    GDM::SetProperty("SYS:CORP:PROPCORPS", {{"C002", Cp936(u8"远帆贸易")},
                                            {"C001", Cp936(u8"远帆贸易")},
                                            {"C003", Cp936(u8"远帆制造")}});
  }
  void TearDown() override {
    // The store outlives the test, so the company list is emptied before the base class cleans up.
    GDM::SetProperty("SYS:CORP:PROPCORPS", {});
    SysPropTest::TearDown();
  }

  TSysProperty properties{"QvSdk"};
};

TEST_F(AccountDisplayTextTest, TextOfAnAccountAndBackUnder936) {
  Load("Simplified Chinese");
  // The parts come in the order branch, account number, currency, company. The AccountKey
  // functions below take the text apart by position and turn each name back into its code: the
  // third part, the name of the currency, gives "10" again.
  const std::string text = AccountDisplayText("75", "755912345610001", "10", "C003");
  EXPECT_EQ(text, Cp936(u8"深圳分行") + ", 755912345610001, " + Cp936(u8"人民币") + ", " +
                      Cp936(u8"远帆制造"));
  EXPECT_EQ(AccountKeyBranchName(text, ", "), "75");
  EXPECT_EQ(AccountKeyAccountNumber(text, ", "), "755912345610001");
  EXPECT_EQ(AccountKeyCurrencyName(text, ", "), "10");
  EXPECT_EQ(AccountKeyCorpName(text, ", "), "C003");
  // Two companies of one name: the first number in number order.
  EXPECT_EQ(AccountKeyCorpName("a, 1, b, " + Cp936(u8"远帆贸易"), ", "), "C001");

  // Empty codes leave no part; unknown codes leave no stray separator.
  EXPECT_EQ(AccountDisplayText("", "123", "32", ""), "123, " + Cp936(u8"美元"));
  EXPECT_EQ(AccountDisplayText("", "", "", ""), "");
  EXPECT_EQ(AccountDisplayText("99", "123", "", "C999"), "123");
  // The unjoined form shows where stray separators come from. The unknown branch 99 leaves an
  // empty part before "123" and the unknown company one after it, while the empty currency code
  // adds nothing, hence "|123|". AccountDisplayText drops the empty parts, leaving "123".
  EXPECT_EQ(BuildAccountDisplayText("99", "123", "", "C999", "|"), "|123|");
  // An unknown currency number shows as "10", the text GetC_CcyNbr gives it.
  EXPECT_EQ(AccountDisplayText("", "123", "99", ""), "123, 10");
}

// Names are in code page 950 here, and the way back compares the same bytes, so the text must be
// taken apart under the language it was built in.
TEST_F(AccountDisplayTextTest, TextOfAnAccountUnder950) {
  Load("Traditional Chinese");
  const std::string text = AccountDisplayText("01", "110912345610001", "21", "");
  EXPECT_EQ(text, Cp950(u8"北京分行") + ", 110912345610001, " + Cp950(u8"港幣"));
  EXPECT_EQ(AccountKeyBranchName(text, ", "), "01");
  EXPECT_EQ(AccountKeyCurrencyName(text, ", "), "21");
}

TEST_F(AccountDisplayTextTest, PartsMissingFromTheText) {
  Load("Simplified Chinese");
  // The input splits into five parts, of which the first, third and last are empty; "a" and "b"
  // remain with one separator between them.
  EXPECT_EQ(RemoveEmptyParts("|a||b|", "|"), "a|b");
  EXPECT_EQ(RemoveEmptyParts("", "|"), "");
  // No separator: the whole text is the branch name, and there is no account number.
  EXPECT_EQ(AccountKeyAccountNumber(Cp936(u8"广州分行"), ", "), "");
  EXPECT_EQ(AccountKeyBranchName(Cp936(u8"广州分行"), ", "), "10");
  // Currency is the third part and company the fourth, so a text of two or three parts ends before
  // them and the answer is empty.
  EXPECT_EQ(AccountKeyCurrencyName("a, b", ", "), "");
  EXPECT_EQ(AccountKeyCorpName("a, b, c", ", "), "");
}

TEST_F(AccountDisplayTextTest, TransformLookupsAnswerFromTheTables) {
  Load("Simplified Chinese");
  const SysPropertyLookups lookups(properties);
  EXPECT_EQ(lookups.SysParamByKey(QVString("STSCOD"), QVString("F")), Cp936(u8"冻结"));
  EXPECT_EQ(lookups.SysParamByValue(QVString("STSCOD"), QVString(Cp936(u8"冻结"))), "F");
  EXPECT_EQ(lookups.NewHostParamByKey(QVString("NCRTNFLG"), QVString("S")), Cp936(u8"成功"));
  EXPECT_EQ(lookups.NewHostParamByValue(QVString("NCRTNFLG"), QVString(Cp936(u8"失败"))), "F");
  // An unknown currency number does not come back empty, unlike an unknown city: it gives "10", as
  // in the display text.
  EXPECT_EQ(lookups.CurrencyName(QVString("99")), "10");
  EXPECT_EQ(lookups.CurrencyNumber(QVString(Cp936(u8"港币"))), "21");
  // The same "10" is a currency number in one table and a branch number in another, so the method
  // called decides its meaning.
  EXPECT_EQ(lookups.BranchName(QVString("10")), Cp936(u8"广州分行"));
  EXPECT_EQ(lookups.BranchNumber(QVString(Cp936(u8"上海分行"))), "21");
  EXPECT_EQ(lookups.CityName(QVString("440300")), Cp936(u8"深圳市"));
  // "44" is only the beginning of the city code 440300; a code must match in full.
  EXPECT_EQ(lookups.CityName(QVString("44")), "");
  const QVPropertyVector rows = lookups.LcRecords(QVString("CURRENCY"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].GetValue(QVString("CCYDGTCOD")), "USD");
  EXPECT_TRUE(lookups.LcRecords(QVString("NONE")).empty());
  EXPECT_EQ(lookups.CompanyName(QVString("C003")), Cp936(u8"远帆制造"));
  // Two companies bear this name; the lower number wins, whatever their order in the store.
  EXPECT_EQ(lookups.CompanyNumber(QVString(Cp936(u8"远帆贸易"))), "C001");
  EXPECT_EQ(lookups.CompanyNumber(QVString("none")), "");
}

}  // namespace
