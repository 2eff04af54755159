// FERemit against the QVCom double: dispatch by host code, the remittance entry with its fixed
// fields, version flag, reference copy and pair checks, the remittance list with its defaults and
// reference filter, the information query and the inward remittance.
#include "sdk/business/payments/foreign_exchange_remit.h"

#include <string>

#include "payments_fixture.h"

namespace {

using payments_test::Call;
using payments_test::kComm;
using payments_test::PeriodFilter;
using payments_test::SectionNames;

// Runs FERemit against scripted host replies, checking the fields it fixes, fills in or copies
// before sending and the marks it puts on results afterwards. The constructor authorises two
// businesses under the one mode name fx, so a test can tell that the mode number is chosen by
// business code as well as by name. Remittance() builds the smallest entry request that passes,
// and tests add fields to it to reach one rule at a time. Sent requests are read by an index that
// runs on through all calls of a test.
class RemittanceTest : public payments_test::PaymentsFixture {
 protected:
  RemittanceTest() {
    TUserInfo().SetVpAuty(
        {{{"BUSCOD", "N07010"}, {"BUSMOD", "00710"}, {"MODALS", "fx"}, {"OPRSTP", "BUSOPR"}},
         {{"BUSCOD", "N07060"}, {"BUSMOD", "00760"}, {"MODALS", "fx"}, {"OPRSTP", "BUSOPR"}}});
    for (const char* code : {"NTOPRRTA", "NTQRYRTA", "NTRTAINF", "NTOPRIRM"}) Define(code);
  }

  // The two references differ on purpose: the entry must copy the one from NTOPRRTAX1 over the one
  // in NTOPRRTAY1, and equal values would hide a missing copy.
  static QVIniPlus Remittance() {
    QVIniPlus request;
    request.PutField("NTOPRMODX", "MODALS", "fx", 0);
    request.PutField("NTOPRRTAX1", "YURREF", "REF1", 0);
    request.PutField("NTOPRRTAY1", "YURREF", "OTHER", 0);
    return request;
  }
  FERemit manager_;
};

TEST_F(RemittanceTest, NamesUnservedNamesAndMissingSections) {
  EXPECT_EQ(manager_.FunctionList(), "SDKNTOPRRTA ;SDKNTQRYRTA ;SDKNTRTAINF ;SDKNTOPRIRM");
  // Lower case, a missing SDK prefix and a trailing blank each make the name unknown, as names are
  // compared exactly.
  for (const std::string name : {"sdkntoprrta", "NTOPRRTA", "SDKNTOPRRTA "}) {
    Call call = Run(manager_, name, "");
    EXPECT_EQ(call.result, -9);
    EXPECT_EQ(call.error, "Function is not supported by FERemit Module. FuncName=" + name);
  }
  // When several sections are absent, the mode section is reported first, as the row holding only
  // NTOPRRTAY1 shows. The list and information queries read NTQRYRTAX1 and NTRTAINFX1; the names
  // without the final 1 do not count.
  ExpectMissingSections(
      manager_,
      {{"SDKNTOPRRTA", "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRRTAX1]\r\nA=1\r\n", "NTOPRRTAY1"},
       {"SDKNTOPRRTA", "[NTOPRRTAY1]\r\nA=1\r\n", "NTOPRMODX"},
       {"SDKNTQRYRTA", "[NTQRYRTAX]\r\nA=1\r\n", "NTQRYRTAX1"},
       {"SDKNTRTAINF", "[NTRTAINFX]\r\nA=1\r\n", "NTRTAINFX1"},
       {"SDKNTOPRIRM", "[NTOPRMODX]\r\nBUSMOD=1\r\n", "NTOPRIRMX"}});
}

TEST_F(RemittanceTest, TheEntryFixesItsFieldsAndMarksFailedResults) {
  QVIniPlus request = Remittance();
  // NEWVER is put into upper case and appended to a Y, so n becomes YN in RSV50Z. Without NEWVER
  // the field is just Y, as the second call shows.
  request.PutField("NTOPRMODX", "NEWVER", "n", 0);
  // Each of these fields starts as Q so that the comparison below proves it is overwritten: with 1
  // for SUCTYP, Y for NEWRUL and EXTFLG, N for ATHFLG and CDCEXT, and nothing for the rest.
  for (const char* field : {"SUCTYP", "NEWRUL", "NCSFAB", "NCSFAC", "PYEBBK", "RCVBBK", "SYSCAT",
                            "EXTFLG", "ATHFLG", "CDCEXT"}) {
    request.PutField("NTOPRRTAX1", field, "Q", 0);
  }
  // Only a capital Y is kept in RSV30Z; the small y is emptied. The second request below sends Y
  // and keeps it.
  request.PutField("NTOPRRTAX1", "RSV30Z", "y", 0);
  // A time of blanks counts as given and is not replaced by 000000. ToString shows it as empty, so
  // the raw value is checked as well.
  request.PutField("NTOPRRTAX1", "EPTTIM", "  ", 0);
  // An amount without its account is allowed; only an account without its amount is refused.
  request.PutField("NTOPRRTAY1", "CFCAMT", "5.00", 0);
  // The first result has an empty state and an error text, which must be turned into FIN with
  // RTNFLG F. The second also has an error text but already has a state, so it stays AUT.
  com_.On(kComm, "NTOPRRTA")
      .Reply("[NTRTARTNZ]\r\nREQSTS= ;ERRTXT=refused\r\nREQSTS=AUT ;ERRTXT=x\r\n");
  Call call = Run(manager_, "SDKNTOPRRTA", request);
  ASSERT_EQ(call.result, 0) << call.error;

  const QVIniPlus sent = Sent(0);
  EXPECT_EQ(SentCode(0), "NTOPRRTA");
  EXPECT_EQ(sent.GetField("NTOPRMODX", "BUSMOD", 0), "00710");
  EXPECT_EQ(sent.GetField("NTOPRMODX", "BUSCOD", 0), "N07010");
  EXPECT_EQ(sent.GetField("NTOPRMODX", "RSV50Z", 0), "YN");
  EXPECT_EQ(sent.GetProperty("NTOPRRTAX1", 0).ToString(" ;", false, true),
            "ATHFLG=N ;CDCEXT=N ;EPTDAT=" + legacy::ServerDate() +
                " ;EPTTIM= ;EXTFLG=Y ;NCSFAB= ;NCSFAC= ;NEWRUL=Y ;PYEBBK= ;RCVBBK= ;RSV30Z= ;"
                "SUCTYP=1 ;SYSCAT= ;YURREF=REF1");
  EXPECT_EQ(SentRawValue(0, "EPTTIM"), "  ");
  EXPECT_EQ(sent.GetField("NTOPRRTAY1", "YURREF", 0), "REF1");
  EXPECT_EQ(call.reply.GetField("NTRTARTNZ", "REQSTS", 0), "FIN");
  EXPECT_EQ(call.reply.GetField("NTRTARTNZ", "RTNFLG", 0), "F");
  EXPECT_EQ(call.reply.GetField("NTRTARTNZ", "REQSTS", 1), "AUT");

  // A reply without the result section must still give the caller an empty NTRTARTNZ.
  com_.On(kComm, "NTOPRRTA").Reply("[OTHER]\r\nA=1\r\n");
  QVIniPlus plain = Remittance();
  plain.PutField("NTOPRRTAX1", "RSV30Z", "Y", 0);
  Call unmarked = Run(manager_, "SDKNTOPRRTA", plain);
  EXPECT_EQ(SentField(1, "NTOPRMODX", "RSV50Z"), "Y");
  EXPECT_EQ(SentField(1, "NTOPRRTAX1", "RSV30Z"), "Y");
  EXPECT_EQ(SentField(1, "NTOPRRTAX1", "EPTTIM"), "000000");
  EXPECT_TRUE(unmarked.reply.IsSectionExist("NTRTARTNZ"));
  EXPECT_TRUE(unmarked.reply["NTRTARTNZ"].empty());
}

TEST_F(RemittanceTest, AccountsWithoutTheirAmountsAreRefusedInPairOrder) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string error;  // empty: sent
  };
  // Each account needs its own amount, and the pairs are checked in the order CFC, BFC, OTH. Two
  // accounts without amounts report the first pair, SDKFR01, and an amount from another pair does
  // not help OTHACC. A CFCAMT of one blank counts as present, so the last case is sent.
  const Case cases[] = {
      {{{"CFCACC", "A1"}}, "SDKFR01"}, {{{"CFCACC", "A1"}, {"OTHACC", "A3"}}, "SDKFR01"},
      {{{"BFCACC", "A2"}}, "SDKFR02"}, {{{"OTHACC", "A3"}, {"BFCAMT", "1"}}, "SDKFR03"},
      {{{"CFCAMT", "1"}}, ""},         {{{"CFCAMT", " "}, {"CFCACC", "A1"}}, ""},
  };
  com_.On(kComm, "NTOPRRTA").Always().Reply("[NTRTARTNZ]\r\n");
  // Counts the accepted cases, so that the comparison after the loop proves that refused ones
  // never reached the host.
  size_t sent = 0;
  for (const Case& c : cases) {
    QVIniPlus request = Remittance();
    for (const auto& [field, value] : c.fields) request.PutField("NTOPRRTAY1", field, value, 0);
    Call call = Run(manager_, "SDKNTOPRRTA", request);
    EXPECT_EQ(call.error, c.error) << c.fields[0].first;
    EXPECT_EQ(call.result, c.error.empty() ? 0 : -3);
    if (c.error.empty()) ++sent;
  }
  EXPECT_EQ(SentCount(), sent);
  // With an empty MODALS and no BUSMOD there is nothing to find the mode by, which gives SDKBP01.
  QVIniPlus noMode = Remittance();
  noMode.PutField("NTOPRMODX", "MODALS", "", 0);
  EXPECT_EQ(Run(manager_, "SDKNTOPRRTA", noMode).error, "SDKBP01");
}

TEST_F(RemittanceTest, TheListCompletesItsFilterAndKeepsOneReference) {
  DefineOutputs("NTQRYRTA", {"NTRTALSTZ1", "NTRTASUMZ"});
  // Three records, two of them with reference R1, plus a sum section. The same reply serves all
  // three calls, so the differences in the results come from the reference filter alone.
  const std::string reply =
      "[NTRTALSTZ1]\r\nYURREF=R1 ;N=1\r\nYURREF=R2 ;N=2\r\nYURREF=R1 "
      ";N=3\r\n[NTRTASUMZ]\r\nS=1\r\n";
  com_.On(kComm, "NTQRYRTA").Reply(reply).Reply(reply).Reply(reply);
  QVIniPlus request = PeriodFilter("NTQRYRTAX1");
  request.PutField("NTQRYRTAX1", "AUTSTR", "FIN", 0);
  // A blank date flag is treated as not given and becomes A, unlike a blank amount, which the next
  // test expects to be refused.
  request.PutField("NTQRYRTAX1", "DATFLG", " ", 0);
  request.PutField("NTQRYRTAX1", "YURREF", "R1", 0);
  Call call = Run(manager_, "SDKNTQRYRTA", request);
  ASSERT_EQ(call.result, 0) << call.error;
  const QVProperty filter = Sent(0).GetProperty("NTQRYRTAX1", 0);
  EXPECT_EQ(filter.GetValue("BUSCOD"), "N07010");
  EXPECT_EQ(filter.GetValue("MINAMT"), "0.00");
  EXPECT_EQ(filter.GetValue("MAXAMT"), "9999999999999.99");
  EXPECT_EQ(filter.GetValue("OPRLGN"), std::string(30, '*'));
  EXPECT_EQ(filter.GetValue("DATFLG"), "A");
  // AUTSTR keeps the caller's value, while RTNSTR was not given and gets its default.
  EXPECT_EQ(filter.GetValue("AUTSTR"), "FIN");
  EXPECT_EQ(filter.GetValue("RTNSTR"), "SRFDCBV");
  // Filtering by reference happens on the reply: records 1 and 3 stay in their order, and the sum
  // section is dropped.
  EXPECT_EQ(SectionNames(call.reply), "NTRTALSTZ1");
  ASSERT_EQ(call.reply["NTRTALSTZ1"].size(), 2u);
  EXPECT_EQ(call.reply.GetField("NTRTALSTZ1", "N", 1), "3");

  // References are compared with case, so r1 matches nothing. The list section remains, empty.
  request.PutField("NTQRYRTAX1", "YURREF", "r1", 0);
  Call none = Run(manager_, "SDKNTQRYRTA", request);
  EXPECT_EQ(SectionNames(none.reply), "NTRTALSTZ1");
  EXPECT_TRUE(none.reply["NTRTALSTZ1"].empty());

  // A reference of blanks means no filter: all three records and the sum section come back.
  request.PutField("NTQRYRTAX1", "YURREF", "  ", 0);
  Call all = Run(manager_, "SDKNTQRYRTA", request);
  EXPECT_EQ(SectionNames(all.reply), "NTRTALSTZ1,NTRTASUMZ");
  EXPECT_EQ(all.reply["NTRTALSTZ1"].size(), 3u);
  EXPECT_EQ(SentField(0, "NTQRYRTAX1", "AUTSTR"), "FIN");
}

TEST_F(RemittanceTest, ListChecksRunInTheirOrder) {
  // The flag is judged before the period, since the first row has faults in both, and a small a is
  // not accepted. The last row has 2 against 1.99, the smallest step out of order.
  ExpectFieldRefusals(
      manager_, "SDKNTQRYRTA", PeriodFilter("NTQRYRTAX1"), "NTQRYRTAX1",
      {{"lower-case flag with a bad date", {{"DATFLG", "a"}, {"ENDDAT", "1"}}, "SDKBP04"},
       {"blank amount", {{"MINAMT", " "}}, "QVCO009"},
       {"100 days", {{"ENDDAT", "20240410"}}, "QVCO018  ;100"},
       {"amount order", {{"MINAMT", "2"}, {"MAXAMT", "1.99"}}, "SDKBP05"}});
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(RemittanceTest, InformationQueryAndInwardRemittance) {
  com_.On(kComm, "NTRTAINF").Reply("[NTRTAINFZ]\r\nA=1\r\n");
  // The query goes out untouched: BUSCOD stays X, where the list would have replaced it.
  Call info = Run(manager_, "SDKNTRTAINF", "[NTRTAINFX1]\r\nREQNBR=4 ;BUSCOD=X\r\n");
  EXPECT_EQ(info.result, 0);
  EXPECT_EQ(Sent(0).GetProperty("NTRTAINFX1", 0).ToString(" ;", false, true), "BUSCOD=X ;REQNBR=4");

  // The first inward call uses the reply and the second the failure, so the two Runs below must
  // keep this order.
  com_.On(kComm, "NTOPRIRM").Reply("[NTIRMRTNZ]\r\nREQSTS= ;ERRTXT=no\r\n").Fail("host is down");
  QVIniPlus inward;
  inward.PutField("NTOPRMODX", "MODALS", "fx", 0);
  inward.PutField("NTOPRMODX", "NEWVER", "v2", 0);
  // Both flags are given the opposite of what must be sent: DRTFLG is forced to Y and ATHFLG to N.
  inward.PutField("NTOPRIRMX", "DRTFLG", "N", 0);
  inward.PutField("NTOPRIRMX", "ATHFLG", "Y", 0);
  Call call = Run(manager_, "SDKNTOPRIRM", inward);
  ASSERT_EQ(call.result, 0) << call.error;
  // Index 0 belongs to the information query above. The name fx resolves to 00760 here because the
  // business is N07060, where the entry got 00710.
  const QVIniPlus sent = Sent(1);
  EXPECT_EQ(sent.GetField("NTOPRMODX", "BUSMOD", 0), "00760");
  EXPECT_EQ(sent.GetField("NTOPRMODX", "BUSCOD", 0), "N07060");
  EXPECT_EQ(sent.GetField("NTOPRMODX", "RSV50Z", 0), "YV2");
  EXPECT_EQ(sent.GetProperty("NTOPRIRMX", 0).ToString(" ;", false, true),
            "ATHFLG=N ;DRTFLG=Y ;EPTDAT=" + legacy::ServerDate() + " ;EPTTIM=000000");
  // The failure mark works as in the entry, though the result section has another name.
  EXPECT_EQ(call.reply.GetField("NTIRMRTNZ", "RTNFLG", 0), "F");

  Call failed = Run(manager_, "SDKNTOPRIRM", inward);
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "host is down");
}

}  // namespace
