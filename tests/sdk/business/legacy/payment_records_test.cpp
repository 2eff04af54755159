// The payment batch checks: the rule tables of both paths (each rule's boundary and message),
// the completions, numbering, repeated references and error records.
#include "sdk/business/legacy/payment_records.h"

#include <gtest/gtest.h>

#include <string>

#include "legacy_fixture.h"
#include "sdk/dispatch/error_translation.h"

namespace {

using legacy_test::Cp936;
using legacy_test::FailureOf;

// Checks the two validation paths for payments, transfers and pay records, at two levels.
// CheckPaymentFields and CheckPayRecordFields raise the message id of a broken rule for a single
// record. CheckPaymentBatch and CheckPayRecordBatch complete and number the caller's records in
// place, go on after a refused one, and return false with an error record holding the translated
// text. Each rule case starts from a valid record and changes one field, so the message can be
// traced to that field.
class PaymentRecordsTest : public legacy_test::LegacyFixture {
 protected:
  // The time and the amount sit on their limits, the last second of a day and the smallest amount.
  // The date is the server's because past dates are refused, so a fixed one would stop passing.
  static PayRecord Transfer() {
    return {{"YURREF", "REF1"},   {"EPTDAT", legacy::ServerDate()},
            {"EPTTIM", "235959"}, {"DBTACC", "755001"},
            {"DBTBBK", "75"},     {"CRTACC", "100001"},
            {"CRTBBK", "10"},     {"TRSAMT", "0.01"},
            {"CCYNBR", "10"},     {"NUSAGE", "rent"},
            {"BUSNAR", ""}};
  }
  static PayRecord Payment() { return legacy_test::ValidPayRecord("REF1"); }
};

// One changed field with the message id it must raise.
struct RuleCase {
  const char* field;
  std::string value;
  const char* message;  // empty: passes
};

TEST_F(PaymentRecordsTest, TheRulesOfTheTransferPath) {
  // Length limits are tested on both sides where a value just inside passes, such as 30 and 31 for
  // YURREF or 62 and 63 for NUSAGE. An account of 36 characters or none raises SDK0043, whereas a
  // malformed one such as "1" raises SDK0142. 20990230 lies in the future but is no calendar day.
  const RuleCase cases[] = {
      {"YURREF", std::string(30, 'R'), ""},
      {"YURREF", std::string(31, 'R'), "SDK0040"},
      {"YURREF", "", "SDK0040"},
      {"EPTDAT", "20000101", "SDK0052"},
      {"EPTDAT", "20990230", "SDK0052"},
      {"EPTTIM", "240000", "SDK0053"},
      {"EPTTIM", "235960", "SDK0053"},
      {"DBTACC", std::string(36, '1'), "SDK0043"},
      {"DBTACC", "1", "SDK0142"},
      {"DBTACC", "", "SDK0043"},
      {"DBTBBK", "99", "SDK0044"},
      {"CRTACC", "", "SDK0045"},
      {"CRTACC", "1 2", "SDK0142"},
      {"CRTBBK", "", "SDK0148"},
      {"TRSAMT", "0.00", "SDK0046"},
      {"TRSAMT", "-5", "SDK0046"},
      {"TRSAMT", "1.001", "SDK0046"},
      {"CCYNBR", "", "SDK0047"},
      {"NUSAGE", std::string(62, 'n'), ""},
      {"NUSAGE", std::string(63, 'n'), "SDK0048"},
      {"NUSAGE", "", "SDK0048"},
      {"BUSNAR", std::string(200, 'b'), ""},
      {"BUSNAR", std::string(201, 'b'), "SDK0049"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.value);
    PayRecord record = Transfer();
    record[c.field] = c.value;
    // FailureOf yields "no exception" when the call returns normally, which stands for an empty
    // message here.
    EXPECT_EQ(FailureOf([&] { CheckPaymentFields(record); }),
              *c.message ? c.message : "no exception");
  }
}

TEST_F(PaymentRecordsTest, TheRulesOfThePayRecordPath) {
  // The same faults have other ids than on the transfer path: a YURREF of 31 characters is SDK0051
  // here and SDK0040 there. The own bank's name is refused with SDK0064 because the base record
  // has an empty CTYCOD. An empty NTFCH1 or TRSTYP passes, so those are checked when given.
  const RuleCase cases[] = {
      {"YURREF", std::string(31, 'R'), "SDK0051"},
      {"EPTDAT", "20201301", "SDK0052"},
      {"EPTTIM", "1200", "SDK0053"},
      {"DBTACC", std::string(36, '1'), "SDK0054"},
      {"DBTBBK", "", "SDK0055"},
      {"TRSAMT", "0", "SDK0056"},
      {"CCYNBR", "", "SDK0057"},
      {"STLCHN", "", "SDK0058"},
      {"NUSAGE", std::string(63, 'n'), "SDK0059"},
      {"BUSNAR", std::string(201, 'b'), "SDK0060"},
      {"CRTACC", "", "SDK0061"},
      {"CRTNAM", std::string(63, 'c'), "SDK0062"},
      {"CRTBNK", "", "SDK0063"},
      {"CRTBNK", Cp936(u8"远帆银行深圳分行"), "SDK0064"},
      {"NTFCH1", "nobody", "SDK0065"},
      {"NTFCH1", "", ""},
      {"NTFCH2", "1234567", "SDK0066"},
      {"CRTSQN", "", "SDK0067"},
      {"CRTSQN", std::string(21, '1'), "SDK0067"},
      {"TRSTYP", "T99", "SDKP001"},
      {"TRSTYP", "", ""},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.value);
    PayRecord record = Payment();
    // The base record has no CRTSQN and the field check demands one; in a batch the completion
    // supplies it.
    record["CRTSQN"] = "0";
    record[c.field] = c.value;
    EXPECT_EQ(FailureOf([&] { CheckPayRecordFields(record); }),
              *c.message ? c.message : "no exception");
  }
}

TEST_F(PaymentRecordsTest, TransferBatchesCompleteNumberAndReportEveryFailedRecord) {
  // Record 1 lacks date, time and branch code, record 2 is refused for its usage, record 3 repeats
  // the reference of record 2, and record 4 repeats that of record 1.
  PayRecordList records(4, Transfer());
  records[0].erase("EPTDAT");
  records[0].erase("EPTTIM");
  records[0]["DBTBBK"] = "";
  records[0]["C_DBTBBK"] = Cp936(u8"广州");
  records[0]["SQRNBR"] = "caller's";
  records[1]["NUSAGE"] = "";
  records[1]["YURREF"] = "REF2";
  records[2]["YURREF"] = "REF2";
  records[3]["YURREF"] = "REF1";
  PayRecordList errors(1);
  EXPECT_FALSE(CheckPaymentBatch(records, errors));

  // The number is the position in the batch, ten digits wide, and replaces whatever the caller had
  // put there.
  EXPECT_EQ(records[0]["SQRNBR"], "0000000001");
  // The empty code is found from the branch name in C_DBTBBK.
  EXPECT_EQ(records[0]["DBTBBK"], "10");
  EXPECT_EQ(records[0]["EPTDAT"], legacy::ServerDate());
  EXPECT_EQ(records[0]["EPTTIM"], "000000");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], (PayRecord{{"SQRNBR", "0000000002"},
                                  {"YURREF", "REF2"},
                                  {"ERRTXT", TranslateErrorMessage("SDK0048", false)}}));
  // The refused record's reference is no repeat; the accepted first one is.
  EXPECT_EQ(errors[1]["SQRNBR"], "0000000004");
  // The message arguments are the repeated reference and the position of the record that holds it.
  EXPECT_EQ(errors[1]["ERRTXT"], TranslateErrorMessage("SDK0050  ;REF1 ;1", false));
  // Guards the line above, which would also pass if the translation returned the id unchanged.
  EXPECT_NE(errors[1]["ERRTXT"], "SDK0050  ;REF1 ;1");
}

TEST_F(PaymentRecordsTest, EmptyBatchesPassAndEmptyTheErrors) {
  // Both batch checks must discard errors left from an earlier call, even with no records to
  // check.
  PayRecordList records;
  PayRecordList errors(2);
  EXPECT_TRUE(CheckPaymentBatch(records, errors));
  EXPECT_TRUE(errors.empty());
  errors.resize(1);
  EXPECT_TRUE(CheckPayRecordBatch(records, errors));
  EXPECT_TRUE(errors.empty());
}

TEST_F(PaymentRecordsTest, AllRepeatsOfAReferenceNameTheFirstAcceptedOne) {
  PayRecordList records(3, Transfer());
  PayRecordList errors;
  EXPECT_FALSE(CheckPaymentBatch(records, errors));
  ASSERT_EQ(errors.size(), 2u);
  // Records 2 and 3 both point to record 1; a refused repeat does not become the new reference
  // point.
  EXPECT_EQ(errors[0]["ERRTXT"], TranslateErrorMessage("SDK0050  ;REF1 ;1", false));
  EXPECT_EQ(errors[1]["SQRNBR"], "0000000003");
}

TEST_F(PaymentRecordsTest, PayRecordCompletions) {
  // Record 1 has its codes blanked and their display texts set, record 2 carries the flag to be
  // refused, and record 3 has an explicit N that must survive although the bank is the own bank.
  PayRecordList records(3, Payment());
  records[0]["DBTBBK"] = "";
  records[0]["C_DBTBBK"] = Cp936(u8"深圳");
  records[0]["CCYNBR"] = "";
  records[0]["C_CCYNBR"] = Cp936(u8"美元");
  records[0]["STLCHN"] = "";
  records[0]["C_STLCHN"] = "Fast";
  records[0]["CRTADR"] = "X";
  records[0]["CRTPVC"] = "P";
  records[0]["CRTDTR"] = "D";
  records[0]["BNKFLG"] = "";
  records[0]["CRTBNK"] = Cp936(u8"远帆银行");
  // The own bank's name needs a city code, otherwise the record would fail with SDK0064.
  records[0]["CTYCOD"] = "0755";
  records[1]["YURREF"] = "REF2";
  records[1]["CRTADR"] = "X";
  records[1]["BNKFLG"] = "y";
  records[2]["YURREF"] = "REF3";
  records[2]["BNKFLG"] = "N";
  records[2]["CRTBNK"] = Cp936(u8"远帆银行");
  records[2]["CTYCOD"] = "0755";
  PayRecordList errors;
  EXPECT_FALSE(CheckPayRecordBatch(records, errors));

  EXPECT_EQ(records[0]["DBTBBK"], "75");
  EXPECT_EQ(records[0]["CCYNBR"], "32");
  EXPECT_EQ(records[0]["STLCHN"], "F");
  EXPECT_EQ(records[0]["CRTSQN"], "0");
  // The address is rebuilt from its parts, P and D, and the caller's X is lost.
  EXPECT_EQ(records[0]["CRTADR"], "PD");
  // An empty flag is derived from the bank name.
  EXPECT_EQ(records[0]["BNKFLG"], "Y");
  // This record is refused, yet its address has been rebuilt to an empty text, so the completion
  // runs before the checks.
  EXPECT_EQ(records[1]["CRTADR"], "");
  EXPECT_EQ(records[2]["BNKFLG"], "N");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["SQRNBR"], "0000000002");
  EXPECT_EQ(errors[0]["ERRTXT"], TranslateErrorMessage("SDK0154", false));
}

TEST_F(PaymentRecordsTest, ARefusedRecordDoesNotStopTheBatch) {
  PayRecordList records(3, Payment());
  records[1]["DBTACC"] = "";
  records[1]["YURREF"] = "REF2";
  records[2]["YURREF"] = "REF3";
  // STLCHN already has a code, so this name is not looked up and does no harm.
  records[2]["C_STLCHN"] = "unused";
  PayRecordList errors;
  EXPECT_FALSE(CheckPayRecordBatch(records, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], (PayRecord{{"SQRNBR", "0000000002"},
                                  {"YURREF", "REF2"},
                                  {"ERRTXT", TranslateErrorMessage("SDK0054", false)}}));
  // Numbering and completion go on behind the refused record, and that record keeps its place in
  // the count.
  EXPECT_EQ(records[2]["SQRNBR"], "0000000003");
  EXPECT_EQ(records[2]["CRTADR"], "");
}

}  // namespace
