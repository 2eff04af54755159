// BATransfer against the QVCom double: dispatch by host code, the parent and child account join,
// the plain queries, the transfer entry and the paged transfer list with its checks in order.
#include "sdk/business/payments/big_amount_transfer.h"

#include <string>

#include "payments_fixture.h"

namespace {

using payments_test::Call;
using payments_test::kComm;
using payments_test::PeriodFilter;
using payments_test::SectionNames;

// Runs BATransfer against scripted host replies and checks both what the caller gets back and what
// went out to the host. Each test queues replies on com_ under a host code, calls Run with section
// text or a built QVIniPlus, then reads the sent requests by index. That index counts requests
// over the whole test, not per Run, and queued replies are used up in order, so moving a call
// shifts the numbers that later checks rely on. The constructor authorises the mode called big,
// which the requests with MODALS=big depend on.
class BigAmountTransferTest : public payments_test::PaymentsFixture {
 protected:
  BigAmountTransferTest() {
    AuthoriseMode("N15011", "00015", "big");
    for (const char* code : {"NTQRYPTL", "NTQRYFSB", "NTFMTINF", "NTOPRFMT", "NTQRYFMT"}) {
      Define(code);
    }
  }

  BATransfer manager_;
};

TEST_F(BigAmountTransferTest, NamesAndUnservedNames) {
  EXPECT_EQ(manager_.FunctionList(),
            "SDKNTQRYPTL ;SDKNTQRYFSB ;SDKNTOPRFMT ;SDKNTQRYFMT ;SDKNTFMTINF");
  // Names must match exactly: a lower-case name, one with a trailing blank and the bare host code
  // without its SDK prefix all end in -9.
  for (const std::string name : {"sdkntqryptl", "SDKNTQRYPTL ", "NTQRYPTL"}) {
    Call call = Run(manager_, name, "[NTBUSMODY]\r\nBUSMOD=1\r\n");
    EXPECT_EQ(call.result, -9);
    // The message is compared whole, spelling included, and ends with the name just as the caller
    // gave it, trailing blank and all.
    EXPECT_EQ(call.error, "Function is not supported by BATrsanfer Module. FuncName=" + name);
  }
  // The third value of each row is the section that must be reported. SDKNTFMTINF reads NTGMTINFX
  // and SDKNTQRYFMT reads NTQRYGMTY, so sections named after the function are not accepted there.
  // For SDKNTOPRFMT the mode section is checked first: with an empty request NTBUSMODY is
  // reported, and NTOPRFMTX only once the mode is present.
  ExpectMissingSections(manager_, {{"SDKNTQRYPTL", "[NTQRYFSBX]\r\nA=1\r\n", "NTBUSMODY"},
                                   {"SDKNTQRYFSB", "[NTBUSMODY]\r\nA=1\r\n", "NTQRYFSBX"},
                                   {"SDKNTFMTINF", "[NTFMTINFX]\r\nA=1\r\n", "NTGMTINFX"},
                                   {"SDKNTOPRFMT", "[NTOPRFMTX]\r\nA=1\r\n", "NTBUSMODY"},
                                   {"SDKNTOPRFMT", "", "NTBUSMODY"},
                                   {"SDKNTOPRFMT", "[NTBUSMODY]\r\nA=1\r\n", "NTOPRFMTX"},
                                   {"SDKNTQRYFMT", "[NTQRYFMTX]\r\nA=1\r\n", "NTQRYGMTY"}});
}

TEST_F(BigAmountTransferTest, ChildAccountsCarryTheirParentsNames) {
  // The length of FCTVAL decides what a row is. Ten characters make a parent and fifteen a child,
  // whose first ten name the parent and whose last five become CRPSEQ, so AAAAAAAAAA00001 gives
  // CRSCOD AAAAAAAAAA and CRPSEQ 00001. The rows of 9, 11 and 16 characters are neither and
  // disappear. The child stands before its parent here, so the join cannot rely on row order.
  com_.On(kComm, "NTQRYPTL")
      .Reply(
          "[NTCACLSTZ1]\r\n"
          "FCTVAL=AAAAAAAAAA00001 ;ACCNAM=child one ;OTHER=x\r\n"
          "FCTVAL=AAAAAAAAAA ;ACCNAM=early parent\r\n"
          "FCTVAL=AAAAAAAAAA ;ACCNAM=parent\r\n"
          "FCTVAL=BBBBBBBBBB00002\r\n"
          "FCTVAL=CCCCCCCCC ;ACCNAM=nine\r\n"
          "FCTVAL=CCCCCCCCCCC ;ACCNAM=eleven\r\n"
          "FCTVAL=CCCCCCCCCC000031 ;ACCNAM=sixteen\r\n"
          "[CLTDALCOD]\r\nDALCOD=N\r\n");
  Call call = Run(manager_, "SDKNTQRYPTL", "[NTBUSMODY]\r\nMODALS=big\r\n");
  ASSERT_EQ(call.result, 0) << call.error;
  EXPECT_EQ(SentCode(0), "NTQRYPTL");
  EXPECT_EQ(SentField(0, "NTBUSMODY", "BUSMOD"), "00015");
  EXPECT_EQ(SentField(0, "NTBUSMODY", "BUSCOD"), "N15011");
  EXPECT_EQ(SectionNames(call.reply), "NTCACLSTZ1");
  const QVPropertyVector& accounts = call.reply["NTCACLSTZ1"];
  // Only the two fifteen-character rows survive. The parent appears twice in the reply and the
  // later name, parent, wins over early parent; OTHER is not carried over.
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].ToString(" ;", false, true),
            "ACCNA1=parent ;ACCNA2=child one ;CRPSEQ=00001 ;CRSCOD=AAAAAAAAAA");
  // A child with neither a parent row nor a name of its own still gets both name fields, left
  // empty.
  EXPECT_EQ(accounts[1].ToString(" ;", false, true),
            "ACCNA1= ;ACCNA2= ;CRPSEQ=00002 ;CRSCOD=BBBBBBBBBB");

  // When the host sends no account section, the caller still finds NTCACLSTZ1, empty, and the
  // unrelated section is gone.
  com_.On(kComm, "NTQRYPTL").Reply("[OTHER]\r\nA=1\r\n");
  Call none = Run(manager_, "SDKNTQRYPTL", "[NTBUSMODY]\r\nBUSMOD=7\r\n");
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(SectionNames(none.reply), "NTCACLSTZ1");
  EXPECT_TRUE(none.reply["NTCACLSTZ1"].empty());

  // A mode name that was not authorised is refused with SDKCM02.
  EXPECT_EQ(Run(manager_, "SDKNTQRYPTL", "[NTBUSMODY]\r\nMODALS=salary\r\n").error, "SDKCM02");
}

TEST_F(BigAmountTransferTest, PlainQueriesGoAsTheyCome) {
  // Outputs are defined for NTFMTINF alone. That is why NOISE is cut from its reply below, while
  // the same section survives in the reply to NTQRYFSB.
  DefineOutputs("NTFMTINF", {"NTFMTINFZ"});
  com_.On(kComm, "NTFMTINF").Reply("[NTFMTINFZ]\r\nA=1\r\n[NOISE]\r\nB=1\r\n");
  com_.On(kComm, "NTQRYFSB").Reply("[NTQRYFSBZ]\r\nA=1\r\n[NOISE]\r\nB=1\r\n").Fail("down");
  Call info = Run(manager_, "SDKNTFMTINF", "[NTGMTINFX]\r\nREQNBR=3\r\n");
  EXPECT_EQ(info.result, 0);
  EXPECT_EQ(SectionNames(info.reply), "NTFMTINFZ");
  EXPECT_EQ(SentField(0, "NTGMTINFX", "REQNBR"), "3");
  Call unfiltered = Run(manager_, "SDKNTQRYFSB", "[NTQRYFSBX]\r\nA=1\r\n");
  EXPECT_EQ(SectionNames(unfiltered.reply), "NOISE,NTQRYFSBZ");
  // The second call under this code meets the queued failure, which comes back as -1 with the
  // host's text unchanged.
  Call failed = Run(manager_, "SDKNTQRYFSB", "[NTQRYFSBX]\r\nA=1\r\n");
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "down");
}

TEST_F(BigAmountTransferTest, TheEntryCompletesRecordZeroAndDropsTheContinuationSection) {
  // DALCOD=N ends the exchange after one request, so the second reply is left for the second Run
  // below, whose request has index 1.
  com_.On(kComm, "NTOPRFMT")
      .Reply("[NTOPRFMTZ]\r\nREQNBR=1\r\n[CLTDALCOD]\r\nDALCOD=N\r\n")
      .Reply("[NTOPRFMTZ]\r\nREQNBR=2\r\n");
  Call call = Run(manager_, "SDKNTOPRFMT",
                  "[NTBUSMODY]\r\nMODALS=big\r\n[NTOPRFMTX]\r\nSQRNBR=9 ;ATHFLG=Y ;TRSAMT=5\r\n"
                  "SQRNBR=8\r\n");
  ASSERT_EQ(call.result, 0) << call.error;
  EXPECT_EQ(SectionNames(call.reply), "NTOPRFMTZ");
  // Record 0 has ATHFLG forced from Y to N and SQRNBR emptied, and gains the server date and
  // 000000 as execution time. TRSAMT passes through.
  const QVProperty sent = Sent(0).GetProperty("NTOPRFMTX", 0);
  EXPECT_EQ(sent.ToString(" ;", false, true),
            "ATHFLG=N ;EPTDAT=" + legacy::ServerDate() + " ;EPTTIM=000000 ;SQRNBR= ;TRSAMT=5");
  // Only record 0 is completed; the next record keeps the SQRNBR it came with.
  EXPECT_EQ(SentField(0, "NTOPRFMTX", "SQRNBR", 1), "8");
  EXPECT_EQ(SentField(0, "NTBUSMODY", "BUSCOD"), "N15011");

  QVIniPlus given;
  given.PutField("NTBUSMODY", "BUSMOD", "00001", 0);
  // A single blank counts as a given date here, so the default must not replace it. The raw value
  // is compared to prove that the blank itself was sent.
  given.PutField("NTOPRFMTX", "EPTDAT", " ", 0);
  given.PutField("NTOPRFMTX", "EPTTIM", "120000", 0);
  ASSERT_EQ(Run(manager_, "SDKNTOPRFMT", given).result, 0);
  EXPECT_EQ(SentRawValue(1, "EPTDAT"), " ");
  EXPECT_EQ(SentRawValue(1, "EPTTIM"), "120000");
  EXPECT_EQ(SentField(1, "NTBUSMODY", "BUSMOD"), "00001");
}

TEST_F(BigAmountTransferTest, TheListIsFetchedPageByPage) {
  // The CTNKEY of each reply goes into the next request and an empty key ends the loop: the first
  // request carries no key, the second K1, and the records of both pages end up in one section.
  com_.On(kComm, "NTQRYFMT")
      .Reply("[NTQRYGMTY]\r\nCTNKEY=K1\r\n[NTQRYFMTZ]\r\nREQNBR=1\r\n")
      .Reply("[NTQRYGMTY]\r\nCTNKEY=\r\n[NTQRYFMTZ]\r\nREQNBR=2\r\n");
  QVIniPlus request = PeriodFilter("NTQRYGMTY");
  // The code is accepted with blanks around it and is sent with them, whereas the caller's BUSCOD
  // X below is overwritten with N15011.
  request.PutField("NTQRYGMTY", "TRSCOD", " PTS ", 0);
  request.PutField("NTQRYGMTY", "BUSCOD", "X", 0);
  Call call = Run(manager_, "SDKNTQRYFMT", request);
  ASSERT_EQ(call.result, 0) << call.error;
  ASSERT_EQ(SentCount(), 2u);
  EXPECT_EQ(SentField(0, "NTQRYGMTY", "CTNKEY"), "");
  EXPECT_EQ(SentField(1, "NTQRYGMTY", "CTNKEY"), "K1");
  EXPECT_EQ(SentRawValue(0, "TRSCOD"), " PTS ");
  const QVProperty filter = Sent(0).GetProperty("NTQRYGMTY", 0);
  EXPECT_EQ(filter.GetValue("BUSCOD"), "N15011");
  EXPECT_EQ(filter.GetValue("MINAMT"), "0.00");
  EXPECT_EQ(filter.GetValue("MAXAMT"), "9999999999999.99");
  EXPECT_EQ(filter.GetValue("OPRLGN"), std::string(30, '*'));
  EXPECT_EQ(filter.GetValue("DATFLG"), "A");
  EXPECT_EQ(call.reply["NTQRYFMTZ"].size(), 2u);

  // Equal amounts written differently, 5 and 5.00, are in order. This reply has no NTQRYGMTY
  // section at all, which also ends the paging after one request.
  com_.On(kComm, "NTQRYFMT").Reply("[NTQRYFMTZ]\r\n");
  QVIniPlus equal = PeriodFilter("NTQRYGMTY");
  equal.PutField("NTQRYGMTY", "MINAMT", "5", 0);
  equal.PutField("NTQRYGMTY", "MAXAMT", "5.00", 0);
  EXPECT_EQ(Run(manager_, "SDKNTQRYFMT", equal).result, 0);
  // Index 2 is the request of this Run, after the two pages above; a TRSCOD that was not given
  // goes out as three asterisks.
  EXPECT_EQ(SentField(2, "NTQRYGMTY", "TRSCOD"), "***");
}

TEST_F(BigAmountTransferTest, ListChecksRunInTheirOrder) {
  // Rows with two faults pin the order: the transaction code and the date flag are each judged
  // before the period. A blank amount is refused rather than replaced by the default. Amounts are
  // compared as numbers, since 10 against 9.99 would pass as text.
  ExpectFieldRefusals(
      manager_, "SDKNTQRYFMT", PeriodFilter("NTQRYGMTY"), "NTQRYGMTY",
      {{"lower-case code with a bad date", {{"TRSCOD", "pts"}, {"ENDDAT", "2024"}}, "SDKBT01"},
       {"other code", {{"TRSCOD", "ABC"}}, "SDKBT01"},
       {"bad flag with a bad date", {{"DATFLG", "C"}, {"ENDDAT", "2024"}}, "SDKBP04"},
       {"blank amount", {{"MINAMT", " "}}, "QVCO009"},
       {"100 days", {{"ENDDAT", "20240410"}}, "QVCO018  ;100"},
       {"amount order", {{"MINAMT", "10"}, {"MAXAMT", "9.99"}}, "SDKBP05"}});
  QVIniPlus noBegin = PeriodFilter("NTQRYGMTY");
  noBegin.PutField("NTQRYGMTY", "BGNDAT", "", 0);
  EXPECT_EQ(Run(manager_, "SDKNTQRYFMT", noBegin).result, -3);
  // Every refusal above must happen before the host is called.
  EXPECT_EQ(SentCount(), 0u);
}

}  // namespace
