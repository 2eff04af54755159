// CBankPay against the QVCom double: the dispatch, the agency payment submission with its record
// rules in order, the list with its defaults, state filters and checks, and the pass-through
// transactions.
#include "sdk/business/payments/bank_pay.h"

#include <string>

#include "framework/common/common_helpers.h"
#include "framework/config/t_ini.h"
#include "payments_fixture.h"

namespace {

using legacy_test::Cp936;
using payments_test::Call;
using payments_test::kComm;
using payments_test::PeriodFilter;
using payments_test::SectionNames;

// The constructor prepares the host parameters, the mode alias and the message texts that the
// rules look up. Payment and Submission then build requests that pass as they are, so each test
// changes just the field it is about.
class BankPayTest : public payments_test::PaymentsFixture {
 protected:
  BankPayTest() {
    TIni hostParam;
    // These two entries define which codes the payment rules accept: 12 passes as TRSTYP and F1 as
    // FEEMOD, while 13 and F2 are refused.
    hostParam.LoadFromStream("[NCCPTTP1]\r\n12=Salary\r\n[NCFEEMOD]\r\nF1=Fee one\r\n");
    g_SysProperty->SetNewHostParam(hostParam);
    // Makes the alias agp stand for mode 00009 of N09010, which the submission has to find from
    // MODALS.
    AuthoriseMode("N09010", "00009", "agp");
    for (const char* id : {"SDKBP02", "SDKBP06", "SDKBP07"}) {
      // The %1 shows the record number inside the text. An id left out of this list, such as
      // SDKBP08, is expected back as the bare id.
      layer_->AddMessage(id, std::string("text of ") + id + " %1");
    }
    Define("NTOPRAGP");
    Define("NTAGPLST");
  }

  // A payment that passes every rule.
  static QVProperty Payment(const std::string& reference) {
    // BNKFLG, EPTDAT and EPTTIM are left out on purpose, so that the submission has to complete
    // them.
    QVProperty payment;
    payment["YURREF"] = reference;
    payment["STLCHN"] = "N";
    payment["CHGFOR"] = "B";
    payment["CRTBNK"] = "Other bank";
    return payment;
  }
  static QVIniPlus Submission(std::initializer_list<QVProperty> payments) {
    QVIniPlus request;
    // The request gives the alias and no BUSMOD, so a mode in the sent packet must have been
    // looked up.
    request.PutField("NTOPRMODX", "MODALS", "agp", 0);
    // Naming the section creates it even when the list is empty. Without this line a submission of
    // no payments would be refused for a missing section.
    request["NTOPRAGPX1"];
    for (const QVProperty& payment : payments) request["NTOPRAGPX1"].push_back(payment);
    return request;
  }
  CBankPay manager_;
};

TEST_F(BankPayTest, NamesAndUnservedNames) {
  EXPECT_EQ(manager_.FunctionList(), "NTOPRAGP ;NTAGPLST ;NTAGPINF ;NTQAPRST");
  // A prefix, a change of case and a trailing blank are each enough to make a name unserved, so
  // names are compared exactly.
  for (const std::string name : {"SDKNTOPRAGP", "ntagplst", "NTAGPINF "}) {
    Call call = Run(manager_, name, "[NTAGPINFX]\r\nA=1\r\n");
    EXPECT_EQ(call.result, -9);
    EXPECT_EQ(call.error, "Function is not supported by BankPay Module. FuncName=" + name);
  }
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(BankPayTest, PassThroughTransactionsKeepOnlyTheirOutputSections) {
  for (const char* code : {"NTAGPINF", "NTQAPRST"}) {
    // Index 0 and the count of one request must refer to the current code, so the earlier exchange
    // is cleared.
    com_.Reset();
    // OUTZ is the one output section defined, so NOISE is dropped from the reply.
    DefineOutputs(code, {"OUTZ"});
    com_.On(kComm, code).Reply("[OUTZ]\r\nA=1\r\n[NOISE]\r\nB=2\r\n");
    Call call = Run(manager_, code, "[QUERYX]\r\nREQNBR=5\r\n");
    EXPECT_EQ(call.result, 0) << code;
    EXPECT_EQ(SectionNames(call.reply), "OUTZ");
    ASSERT_EQ(SentCount(), 1u);
    EXPECT_EQ(SentCode(0), code);
    EXPECT_EQ(SentField(0, "QUERYX", "REQNBR"), "5");
  }
}

TEST_F(BankPayTest, SubmissionSettlesTheModeAndCompletesEveryPayment) {
  QVProperty own = Payment("R1");
  // This bank name makes the payment an own-bank one. BNKFLG is then set to Y, and the caller's
  // BRDTYP of 999 is replaced by 005.
  own["CRTBNK"] = Cp936(u8"远帆银行深圳分行");
  own["BRDTYP"] = "999";
  own["TRSTYP"] = " 12 ";
  own["FEEMOD"] = "F1";
  // A date that is given is kept, while a blank time counts as missing and is sent as 000000.
  own["EPTDAT"] = "20990101";
  own["EPTTIM"] = "  ";
  QVProperty other = Payment("R2");
  // A BNKFLG given by the caller stays, although the bank name would lead to N as it does for the
  // third payment. The blank TRSTYP passes as not given.
  other["BNKFLG"] = "Y";
  other["TRSTYP"] = "   ";
  com_.On(kComm, "NTOPRAGP").Reply("[NTOPRRTNZ]\r\nREQSTS= ;ERRTXT=x\r\n");
  Call call = Run(manager_, "NTOPRAGP", Submission({own, other, Payment("R3")}));
  ASSERT_EQ(call.result, 0) << call.error;

  ASSERT_EQ(SentCount(), 1u);
  const QVIniPlus sent = Sent(0);
  EXPECT_EQ(sent.GetField("NTOPRMODX", "BUSMOD", 0), "00009");
  EXPECT_EQ(sent.GetField("NTOPRMODX", "BUSCOD", 0), "N09010");
  EXPECT_EQ(sent.GetField("NTOPRAGPX1", "BRDTYP", 0), "005");
  EXPECT_EQ(sent.GetField("NTOPRAGPX1", "BNKFLG", 0), "Y");
  EXPECT_EQ(sent.GetField("NTOPRAGPX1", "EPTDAT", 0), "20990101");
  EXPECT_EQ(sent.GetField("NTOPRAGPX1", "EPTTIM", 0), "000000");
  // The type is looked up without its blanks, since 12 is the defined code, but it is sent exactly
  // as given.
  EXPECT_EQ(SentRawValue(0, "TRSTYP"), " 12 ");
  EXPECT_EQ(sent.GetField("NTOPRAGPX1", "BNKFLG", 1), "Y");
  EXPECT_EQ(sent.GetField("NTOPRAGPX1", "EPTDAT", 1), legacy::ServerDate());
  EXPECT_EQ(sent.GetField("NTOPRAGPX1", "BNKFLG", 2), "N");
  // No result marking in this submission.
  EXPECT_EQ(call.reply.GetField("NTOPRRTNZ", "REQSTS", 0), "");
}

TEST_F(BankPayTest, SubmissionRefusalsNameTheRecordWhereTheRuleDoes) {
  // Builds the expected text of a refusal that names its record: the localized SDKBP06 with the
  // number, followed directly by the text of the broken rule.
  const auto named = [](int number, const char* id) {
    return QVString(LocalizeMessage("SDKBP06  ;" + std::to_string(number), false) +
                    LocalizeMessage(id, false));
  };
  struct Case {
    std::string label, field, value;
    QVString error;
  };
  // The faulty payment stands second of three, so the number 2 shows that counting starts at one.
  // The rule for charges names no record. STLCHN is compared with its blanks, so "N " fails,
  // unlike TRSTYP, where surrounding blanks are accepted.
  const Case cases[] = {
      {"channel", "STLCHN", "X", named(2, "SDKBP02")},
      {"channel with a blank", "STLCHN", "N ", named(2, "SDKBP02")},
      {"charges", "CHGFOR", "X", "SDKBP08"},
      {"transaction type", "TRSTYP", "13", named(2, "SDKP001")},
      {"fee mode", "FEEMOD", " F2", named(2, "SDKBP07")},
  };
  for (const Case& c : cases) {
    QVProperty faulty = Payment("R2");
    faulty[c.field] = c.value;
    Call call = Run(manager_, "NTOPRAGP", Submission({Payment("R1"), faulty, Payment("R3")}));
    EXPECT_EQ(call.result, -3) << c.label;
    EXPECT_EQ(call.error, c.error) << c.label;
  }
  // Guards the expected value itself: the prefix must be in it, or the comparisons above would not
  // show that the record is named.
  EXPECT_NE(named(2, "SDKBP02").find("SDKBP06"), std::string::npos);

  QVIniPlus noMode = Submission({Payment("R1")});
  // A blank alias counts as no mode at all, which is a different refusal from an alias that is not
  // known.
  noMode.PutField("NTOPRMODX", "MODALS", "  ", 0);
  EXPECT_EQ(Run(manager_, "NTOPRAGP", noMode).error, "SDKBP01");
  QVIniPlus unknownAlias = Submission({Payment("R1")});
  unknownAlias.PutField("NTOPRMODX", "MODALS", "salary", 0);
  EXPECT_EQ(Run(manager_, "NTOPRAGP", unknownAlias).error, "SDKCM02");
  ExpectMissingSections(manager_, {{"NTOPRAGP", "[NTOPRAGPX1]\r\nA=1\r\n", "NTOPRMODX"},
                                   {"NTOPRAGP", "[NTOPRMODX]\r\nBUSMOD=1\r\n", "NTOPRAGPX1"}});
}

TEST_F(BankPayTest, SubmissionOfNoPaymentAndAFailedHostCall) {
  // The first submission gets a reply and the second a failure, in the order of the two runs
  // below.
  com_.On(kComm, "NTOPRAGP").Reply("[OK]\r\nA=1\r\n").Fail("host is down");
  Call empty = Run(manager_, "NTOPRAGP", Submission({}));
  // A section without payments is valid here and is sent to the host empty.
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(Sent(0).GetSectionSize("NTOPRAGPX1"), 0);

  Call failed = Run(manager_, "NTOPRAGP", Submission({Payment("R1")}));
  // A host failure is caught and comes back as result -1 with the host's text as the error.
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "host is down");
}

TEST_F(BankPayTest, ListCompletesTheFilterAndDropsTheStatusField) {
  DefineOutputs("NTAGPLST", {"NTAGPLSTZ1"});
  com_.On(kComm, "NTAGPLST")
      .Reply("[NTAGPLSTZ1]\r\nREQNBR=1 ;BUSSTS=A\r\nREQNBR=2\r\n[NOISE]\r\nB=1\r\n");
  // The period is 99 days in this leap year, the longest that the list accepts. One day more is
  // refused in the test of the checks.
  QVIniPlus request = PeriodFilter("NTAGPLSTX1", "20240101", "20240409");
  // The caller's BUSCOD and AUTSTR are set to values that must not be sent: the list replaces the
  // code with N09010 and works out the states itself.
  request.PutField("NTAGPLSTX1", "BUSCOD", "N02030", 0);
  // A blank lower amount is treated like a missing one and becomes 0.00.
  request.PutField("NTAGPLSTX1", "MINAMT", "  ", 0);
  request.PutField("NTAGPLSTX1", "AUTSTR", "ACK", 0);
  Call call = Run(manager_, "NTAGPLST", request);
  ASSERT_EQ(call.result, 0) << call.error;
  const QVProperty filter = Sent(0).GetProperty("NTAGPLSTX1", 0);
  EXPECT_EQ(filter.GetValue("BUSCOD"), "N09010");
  EXPECT_EQ(filter.GetValue("MINAMT"), "0.00");
  EXPECT_EQ(filter.GetValue("MAXAMT"), "9999999999999.99");
  EXPECT_EQ(filter.GetValue("OPRLGN"), std::string(30, '*'));
  EXPECT_EQ(filter.GetValue("DATFLG"), "A");
  EXPECT_EQ(filter.GetValue("AUTSTR"), "ACKBNKNTEAUTFIN");
  EXPECT_EQ(filter.GetValue("RTNSTR"), "SRFDCB");
  EXPECT_EQ(filter.GetValue("CCYNBR"), "**");
  EXPECT_EQ(SectionNames(call.reply), "NTAGPLSTZ1");
  ASSERT_EQ(call.reply["NTAGPLSTZ1"].size(), 2u);
  // BUSSTS is taken out of the returned records, though the host sent it.
  EXPECT_FALSE(call.reply["NTAGPLSTZ1"][0].ContainsKey("BUSSTS"));
}

TEST_F(BankPayTest, ListStateAndResultSetsFollowTheResultFilter) {
  struct Case {
    std::string results, states, sentResults;
  };
  // A result filter narrows the states to FIN and is sent as given, even with a leading blank. A
  // filter of blanks counts as none and yields the full sets of states and results.
  const Case cases[] = {
      {"F", "FIN", "F"},
      {" F", "FIN", " F"},
      {"   ", "ACKBNKNTEAUTFIN", "SRFDCB"},
  };
  // There is no reset between the cases, so request i belongs to case i.
  com_.On(kComm, "NTAGPLST").Always().Reply("[NTAGPLSTZ1]\r\n");
  for (size_t i = 0; i < std::size(cases); ++i) {
    QVIniPlus request = PeriodFilter("NTAGPLSTX1", "20240101", "20240101");
    request.PutField("NTAGPLSTX1", "RTNFLG", cases[i].results, 0);
    request.PutField("NTAGPLSTX1", "CCYNBR", "10", 0);
    ASSERT_EQ(Run(manager_, "NTAGPLST", request).result, 0);
    EXPECT_EQ(SentField(i, "NTAGPLSTX1", "AUTSTR"), cases[i].states);
    EXPECT_EQ(SentField(i, "NTAGPLSTX1", "CCYNBR"), "10");
    EXPECT_EQ(SentRawValue(i, "RTNSTR"), cases[i].sentResults);
  }
}

TEST_F(BankPayTest, ListChecksRunInTheirOrderAndSendNothing) {
  QVIniPlus base = PeriodFilter("NTAGPLSTX1", "20240101", "20240101");
  // The upper amount is 9.99 so that a lower amount of 10 breaks the order of the two.
  base.PutField("NTAGPLSTX1", "MAXAMT", "9.99", 0);
  // 20240410 is 100 days after the begin date, one more than allowed. The second row breaks two
  // rules, and the period error shows that the period is checked before DATFLG. The flag must
  // match exactly, without a change of case or a trailing blank.
  ExpectFieldRefusals(
      manager_, "NTAGPLST", base, "NTAGPLSTX1",
      {{"100 days", {{"ENDDAT", "20240410"}}, "QVCO018  ;100"},
       {"end before begin with a bad flag", {{"BGNDAT", "20240102"}, {"DATFLG", "C"}}, "QVCO017"},
       {"amount syntax", {{"MAXAMT", "1.234"}}, "QVCO009"},
       {"amount order", {{"MINAMT", "10"}}, "SDKBP05"},
       {"lower-case flag", {{"DATFLG", "a"}}, "SDKBP04"},
       {"flag with a blank", {{"DATFLG", "A "}}, "SDKBP04"}});
  // A filter section without a record is refused, where the submission accepts an empty payment
  // section.
  EXPECT_EQ(Run(manager_, "NTAGPLST", "[NTAGPLSTX1]\r\n").result, -3);
  ExpectMissingSections(manager_, {{"NTAGPLST", "[OTHER]\r\nA=1\r\n", "NTAGPLSTX1"}});

  com_.On(kComm, "NTAGPLST").Fail("host is down");
  // The bounds 5 and 5.00 are compared as amounts, so they are equal and pass. Result -1 proves
  // that the request reached the host, since a refused check would give -3.
  QVIniPlus equal = PeriodFilter("NTAGPLSTX1", "20240101", "20240101");
  equal.PutField("NTAGPLSTX1", "MINAMT", "5", 0);
  equal.PutField("NTAGPLSTX1", "MAXAMT", "5.00", 0);
  Call failed = Run(manager_, "NTAGPLST", equal);
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "host is down");
}

}  // namespace
