// The legacy account queries against the QVCom double: what each list and information query
// sends, how reply records are completed with display texts, the groups of 200 accounts, the
// validation of a whole batch before anything is sent, and failures.
#include "sdk/business/legacy/accounts.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/text/amount_text.h"
#include "framework/types/t_exception.h"
#include "legacy_fixture.h"

namespace {

using legacy_test::Cp936;
using legacy_test::kComm;

// Calls the legacy account queries and checks both the packets sent and the display fields added
// to the answers. The single queries report failure by throwing TException, while the batch query
// returns -9 with an error text and empties its response. Tests that loop over cases reset the
// host double first, so that request index 0 belongs to the current case. Expected names of
// branches, currencies and companies are compared in code page 936.
class AccountsTest : public legacy_test::LegacyFixture {};

// Joins all section names of a packet, so comparing the result with a single name also proves that
// no other section is left.
std::string SectionNames(const QVIniPlus& packet) {
  std::string names;
  for (const auto& [name, records] : packet) names += name + ";";
  return names;
}

TEST_F(AccountsTest, AccountListAsksForEveryCompanyAndCurrencyAndAppendsDisplayTexts) {
  com_.On(kComm, "NTQACLST")
      .Reply(
          "[NTQACLSTZ]\r\nACCNBR=755001 ;BBKNBR=75 ;CCYNBR=10 ;RELNBR=C001 ;X=1\r\n"
          "ACCNBR=755002 ;M_ACCNBR=old\r\n");
  QVPropertyVector accounts;
  // A record already in the list shows that the query appends: it stays first and the two reply
  // records follow at 1 and 2.
  accounts.push_back(QVProperty("KEPT=1"));

  QueryAccountList(accounts);

  // The wildcards fill the fields, two stars for the currency and ten for the company, so one
  // request covers all accounts.
  EXPECT_EQ(SentTexts(),
            (std::vector<std::string>{"[NTQACLSTX]\r\nCCYNBR=** ;RELNBR=**********\r\n"}));
  EXPECT_EQ(com_.Requests(kComm)[0].mode, 2002);
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts[0]["KEPT"], "1");
  // The text joins branch name, account number, currency name and company name in that order. In
  // the second record an M_ACCNBR sent by the host is replaced.
  EXPECT_EQ(accounts[1]["M_ACCNBR"], Cp936(u8"深圳") + ", 755001, " + Cp936(u8"人民币") + ", Acme");
  EXPECT_EQ(accounts[1]["X"], "1");
  // Missing parts leave no doubled separators; the fields read are added empty.
  EXPECT_EQ(accounts[2]["M_ACCNBR"], "755002");
  EXPECT_TRUE(accounts[2].ContainsKey("RELNBR"));
}

TEST_F(AccountsTest, AnEmptyOrMissingReplySectionAppendsNothing) {
  // The first call meets the section without records, the second a reply that lacks the section.
  com_.On(kComm, "NTQACLST").Reply("[NTQACLSTZ]\r\n").Reply("[OTHER]\r\nA=1\r\n");
  QVPropertyVector accounts;
  QueryAccountList(accounts);
  QueryAccountList(accounts);
  EXPECT_TRUE(accounts.empty());
}

TEST_F(AccountsTest, PayableAccountsChooseTheTransactionByTheExactBusinessCode) {
  struct Case {
    std::string busCod;
    std::string code;
    std::string section;
  };
  // N02040 and N02041 select NTQGPCTL; a lower-case letter or a blank on either side already falls
  // back to NTQPYCTL.
  for (const Case& c :
       {Case{"N02040", "NTQGPCTL", "NTQGPACCZ"}, Case{"N02041", "NTQGPCTL", "NTQGPACCZ"},
        Case{"n02040", "NTQPYCTL", "NTQPYACCZ"}, Case{" N02040", "NTQPYCTL", "NTQPYACCZ"},
        Case{"N02040 ", "NTQPYCTL", "NTQPYACCZ"}, Case{"N02030", "NTQPYCTL", "NTQPYACCZ"}}) {
    SCOPED_TRACE("[" + c.busCod + "]");
    com_.Reset();
    // The extra NTQPYACCZ2 section must not add a third account, even when NTQPYACCZ is the
    // section being read.
    com_.On(kComm, c.code)
        .Reply("[" + c.section + "]\r\nACCNBR=1 ;RELNBR=C002\r\nACCNBR=2 ;RELNBR=C009\r\n" +
               "[NTQPYACCZ2]\r\nACCNBR=3\r\n");
    QVPropertyVector accounts;
    QueryPayableAccounts(c.busCod, "", accounts);
    ASSERT_EQ(com_.Requests(kComm).size(), 1u);
    EXPECT_EQ(com_.Requests(kComm)[0].key, c.code);
    // An empty business mode is still sent.
    EXPECT_EQ(SentTexts()[0], "[NTBUSMODY]\r\nBUSCOD=" + c.busCod + " ;BUSMOD=\r\n");
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]["C_RELNBR"], "Brill");
    // A company number without a known name gives an empty display name rather than the number.
    EXPECT_EQ(accounts[1]["C_RELNBR"], "");
  }
}

TEST_F(AccountsTest, HostFailuresReachTheCallerAndAddNothing) {
  com_.On(kComm, "NTQACLST").Fail("QVCM123 no channel");
  QVPropertyVector accounts;
  try {
    QueryAccountList(accounts);
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "QVCM123 no channel");
  }
  EXPECT_TRUE(accounts.empty());
}

TEST_F(AccountsTest, AccountInformationCompletesTheFirstReplyRecord) {
  // Two records come back to show that the first alone is used. HLDBLV is empty on purpose and
  // must still display as 0.00.
  com_.On(kComm, "NTQACINF")
      .Reply(
          "[NTQACINFZ]\r\nACCNBR=755001 ;BBKNBR=75 ;CCYNBR=32 ;RELNBR=C001 ;ONLBLV=-1234.5 ;"
          "HLDBLV= ;ACCBLV=1000000 ;ACCITM=I1 ;INTTYP=A ;INTRAT=0.35 ;OPNDAT=20200102 ;"
          "MUTDAT=20211231 ;INTCOD=C ;STSCOD=A\r\nACCNBR=second\r\n");
  QVProperty info;
  QueryAccountInfo(info, "75", "755001");

  EXPECT_EQ(SentTexts(), (std::vector<std::string>{"[NTQACINFX]\r\nACCNBR=755001 ;BBKNBR=75\r\n"}));
  EXPECT_EQ(info["ACCNBR"], "755001");
  EXPECT_EQ(info["C_BBKNBR"], Cp936(u8"深圳"));
  // Amounts get thousands separators, two decimals and the unit of the record's currency: -1234.5
  // with CCYNBR 32 becomes -1,234.50 USD.
  EXPECT_EQ(info["C_ONLBLV"], "-1,234.50 USD");
  EXPECT_EQ(info["C_HLDBLV"], "0.00 USD");
  EXPECT_EQ(info["C_ACCBLV"], "1,000,000.00 USD");
  EXPECT_EQ(info["C_CCYNBR"], Cp936(u8"美元"));
  EXPECT_EQ(info["C_ACCITM"], "Item one");
  EXPECT_EQ(info["C_INTTYP"], Cp936(u8"活期"));
  EXPECT_EQ(info["C_INTRAT"], "0.35%");
  EXPECT_EQ(info["C_RELNBR"], "Acme");
  // The expected text comes from DisplayDate itself, so this checks which date and option are
  // used, not the date format.
  EXPECT_EQ(info["C_OPNDAT"], DisplayDate("20200102", false));
  EXPECT_EQ(info["MUTDAT"], "20211231");
  EXPECT_EQ(info["C_MUTDAT"], DisplayDate("20211231", false));
  EXPECT_EQ(info["C_INTCOD"], Cp936(u8"贷"));
  EXPECT_EQ(info["C_STSCOD"], "Active");
  EXPECT_EQ(info["M_ACCNBR"], Cp936(u8"深圳") + ", 755001, " + Cp936(u8"美元") + ", Acme");
}

TEST_F(AccountsTest, DateAndCodeRulesOfTheAccountInformation) {
  struct Case {
    std::string fields;
    std::string mutdat;
    bool displayDate;
    std::string intcod;  // "-" when not set
  };
  // 00000000 and 99991231 both mean no date: MUTDAT is emptied and C_MUTDAT is not set. A date
  // that is merely absent still gets a C_MUTDAT. INTCOD is matched exactly, so D has a text and d
  // has none.
  for (const Case& c : {Case{"MUTDAT=00000000 ;INTCOD=D", "", false, Cp936(u8"借")},
                        Case{"MUTDAT=99991231 ;INTCOD=c", "", false, "-"},
                        Case{"MUTDAT=20200101 ;INTCOD=", "20200101", true, "-"},
                        Case{"INTRAT= ;INTCOD=d", "", true, "-"}}) {
    SCOPED_TRACE(c.fields);
    com_.Reset();
    com_.On(kComm, "NTQACINF").Reply("[NTQACINFZ]\r\n" + c.fields + "\r\n");
    QVProperty info;
    QueryAccountInfo(info, "10", "AB-1(2)");
    EXPECT_EQ(info["MUTDAT"], c.mutdat);
    EXPECT_EQ(info.ContainsKey("C_MUTDAT"), c.displayDate);
    EXPECT_EQ(info.ContainsKey("C_INTCOD") ? info["C_INTCOD"] : "-", c.intcod);
    EXPECT_EQ(info["C_INTRAT"], "");
    // An unlisted currency takes the yuan unit.
    EXPECT_EQ(info["C_ONLBLV"], "0.00 " + Cp936(u8"元"));
  }
}

TEST_F(AccountsTest, AReplyWithoutInformationStillGivesDisplayFieldsOnWhatInfoHeld) {
  com_.On(kComm, "NTQACINF").Reply("[OTHER]\r\nA=1\r\n");
  QVProperty info;
  // A value from before the call shows that a reply without the section does not clear the
  // caller's record.
  info["ACCNBR"] = "kept";
  QueryAccountInfo(info, "10", "12");
  EXPECT_EQ(info["ACCNBR"], "kept");
  // The arguments are not reply fields: the texts come from what info held.
  EXPECT_EQ(info["M_ACCNBR"], "kept");
  EXPECT_EQ(info["C_ACCBLV"], "0.00 " + Cp936(u8"元"));
}

TEST_F(AccountsTest, BadBranchOrAccountNumbersFailBeforeAnyHostCall) {
  struct Case {
    std::string branch;
    std::string account;
    std::string message;
  };
  // A branch with a non-digit gives QVCO006, one of the wrong length QVCO007, and an account that
  // is too short or holds a blank QVCO008.
  for (const Case& c :
       {Case{"7A", "123", "QVCO006"}, Case{"755", "123", "QVCO007"}, Case{"", "123", "QVCO007"},
        Case{"75", "1", "QVCO008"}, Case{"75", "12 34", "QVCO008"}}) {
    SCOPED_TRACE(c.branch + "/" + c.account);
    QVProperty info;
    info["A"] = "1";
    try {
      QueryAccountInfo(info, c.branch, c.account);
      ADD_FAILURE() << "no exception";
    } catch (const TException& e) {
      EXPECT_EQ(e.GetMessage(), c.message);
    }
    // The field set above must still be the only one: validation comes before any display field is
    // added.
    EXPECT_EQ(info.size(), 1u);
  }
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

// Builds records for branch 75 with the accounts 75500, 75501 and so on. The numbers must differ
// because a batch refuses repeats, and record 3 holds 75503, which the repeated-account case
// relies on.
QVIniPlus BatchRequest(int accounts) {
  QVIniPlus request;
  for (int i = 0; i < accounts; ++i) {
    request.PutField("SDKACINFX", "BBKNBR", "75", i);
    request.PutField("SDKACINFX", "ACCNBR", "7550" + std::to_string(i), i);
  }
  return request;
}

TEST_F(AccountsTest, BatchesGoInGroupsOf200Accounts) {
  // The sizes lie on and just past the limit: 200 accounts fit in one request, 201 need a second
  // for a single account, and 450 split into 200, 200 and 50.
  for (const auto& [accounts, groups] : std::vector<std::pair<int, std::vector<size_t>>>{
           {200, {200}}, {201, {200, 1}}, {450, {200, 200, 50}}}) {
    SCOPED_TRACE(accounts);
    com_.Reset();
    // The double returns one record per request whatever the group size, so the response holds as
    // many records as there were groups.
    com_.On(kComm, "NTQACINF")
        .Always()
        .Reply("[NTQACINFZ]\r\nACCNBR=1 ;BBKNBR=75 ;CCYNBR=10 ;SECRET=x\r\n[EXTRA]\r\nA=1\r\n");
    QVIniPlus request = BatchRequest(accounts);
    QVIniPlus response;
    QVString error;
    ASSERT_EQ(QueryAccountInfoBatch(request, response, error), 0) << error;
    ASSERT_EQ(com_.Requests(kComm).size(), groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(Sent(i).GetSectionSize("NTQACINFX"), static_cast<int>(groups[i]));
    }
    // The last group must begin where the previous one ended: with 450 accounts that is record
    // 400, account 7550400.
    EXPECT_EQ(Sent(groups.size() - 1).GetField("NTQACINFX", "ACCNBR", 0),
              "7550" + std::to_string(200 * (groups.size() - 1)));
    // Only NTQACINFZ stays, each record cut to the format ACCINFO.
    EXPECT_EQ(SectionNames(response), "NTQACINFZ;");
    ASSERT_EQ(response.GetSectionSize("NTQACINFZ"), static_cast<int>(groups.size()));
    // CCYNBR, BBKNBR and SECRET are cut, though the first two were needed to build the texts.
    // M_ACCNBR has no company part because the reply gave no RELNBR.
    EXPECT_EQ(response.GetProperty("NTQACINFZ", 0).ToString(" ;", false, true),
              "ACCNBR=1 ;C_BBKNBR=" + Cp936(u8"深圳") + " ;M_ACCNBR=" + Cp936(u8"深圳") + ", 1, " +
                  Cp936(u8"人民币"));
  }
}

TEST_F(AccountsTest, ABatchIsValidatedWholeBeforeAnythingIsSent) {
  struct Case {
    std::string name;
    void (*change)(QVIniPlus&);
    std::string error;
  };
  // The faults sit in records 250, 300 and 399, all in the second group of 200. Validating group
  // by group would let the first request go out before the error is found.
  const Case cases[] = {
      {"repeated account under another branch",
       [](QVIniPlus& r) {
         // The account of record 3 is repeated under branch 10 instead of 75; a different branch
         // does not make it a different account.
         r.PutField("SDKACINFX", "BBKNBR", "10", 250);
         r.PutField("SDKACINFX", "ACCNBR", "75503", 250);
       },
       "SDKAC02  ;75503"},
      {"unknown branch name",
       [](QVIniPlus& r) {
         // An unknown name leaves the branch number empty, which then fails with the same QVCO007
         // as an empty branch.
         r.PutField("SDKACINFX", "BBKNBR", "", 300);
         r.PutField("SDKACINFX", "C_BBKNBR", "Nowhere", 300);
       },
       "QVCO007"},
      {"bad account", [](QVIniPlus& r) { r.PutField("SDKACINFX", "ACCNBR", "x", 399); }, "QVCO008"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    com_.Reset();
    QVIniPlus request = BatchRequest(400);
    c.change(request);
    QVIniPlus response;
    // Old content in the response must vanish on failure, so a caller cannot take it for an
    // answer.
    response.PutField("OLD", "A", "1", 0);
    QVString error;
    EXPECT_EQ(QueryAccountInfoBatch(request, response, error), -9);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(response.empty());
    EXPECT_TRUE(com_.Requests(kComm).empty());
  }
}

TEST_F(AccountsTest, ABranchNameFillsAnEmptyBranchNumber) {
  com_.On(kComm, "NTQACINF").Reply("[NTQACINFZ]\r\nACCNBR=1\r\n");
  QVIniPlus request;
  // Record 0 has a branch name and no number, so the number 10 must be looked up from the name;
  // record 1 brings its own number.
  request.PutField("SDKACINFX", "C_BBKNBR", Cp936(u8"广州"), 0);
  request.PutField("SDKACINFX", "ACCNBR", "100", 0);
  request.PutField("SDKACINFX", "ACCNBR", "200", 1);
  request.PutField("SDKACINFX", "BBKNBR", "75", 1);
  QVIniPlus response;
  QVString error;
  ASSERT_EQ(QueryAccountInfoBatch(request, response, error), 0) << error;
  EXPECT_EQ(Sent(0).GetField("NTQACINFX", "BBKNBR", 0), "10");
  EXPECT_EQ(Sent(0).GetField("NTQACINFX", "C_BBKNBR", 0), Cp936(u8"广州"));
  // The caller's records are not changed.
  EXPECT_EQ(request.GetField("SDKACINFX", "BBKNBR", 0), "");
}

TEST_F(AccountsTest, AFailedGroupEmptiesTheWholeResponse) {
  // 450 accounts make three groups. The second fails, so the record from the first is thrown away
  // and the third request is never sent, although a reply is ready for it.
  com_.On(kComm, "NTQACINF")
      .Reply("[NTQACINFZ]\r\nACCNBR=1\r\n")
      .Fail("host says no")
      .Reply("[NTQACINFZ]\r\nACCNBR=3\r\n");
  QVIniPlus request = BatchRequest(450);
  QVIniPlus response;
  QVString error;
  EXPECT_EQ(QueryAccountInfoBatch(request, response, error), -9);
  EXPECT_EQ(error, "host says no");
  EXPECT_TRUE(response.empty());
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);
}

TEST_F(AccountsTest, NoAccountsMeansNoHostCallAndAnEmptyInformationSection) {
  QVIniPlus request;
  QVIniPlus response;
  // The response is filled beforehand because an empty batch succeeds without clearing the
  // information section, while OTHER is removed as it would be after a real reply.
  response.PutField("NTQACINFZ", "ACCNBR", "before", 0);
  response.PutField("OTHER", "A", "1", 0);
  QVString error;
  EXPECT_EQ(QueryAccountInfoBatch(request, response, error), 0);
  EXPECT_TRUE(com_.Requests(kComm).empty());
  // The call adds the missing section to the caller's request, so the packet does change here even
  // though no record is added.
  EXPECT_TRUE(request.IsSectionExist("SDKACINFX"));
  // Records the response held are formatted and kept.
  EXPECT_EQ(SectionNames(response), "NTQACINFZ;");
  EXPECT_EQ(response.GetField("NTQACINFZ", "ACCNBR", 0), "before");
}

}  // namespace
