// The bill discount and the discount calculation: rates checked as decimals and sent in the
// host's digit form, the ADDDAT rule, the business codes and the discount's own reply shape.
#include <gtest/gtest.h>

#include <string>

#include "bank_bill_fixture.h"

namespace {

using bank_bill_test::kComm;

// Runs the discount operations and the NTCALDSC calculation, comparing the rates a caller writes
// as decimals with the digit strings sent to the host. Discount builds a request with a mode
// record, two bills numbered 1 and 2, and the given NTOPRBDSX record, so a test varies only the
// discount fields. Checks come before the exchange, and the results of NTOPRBDS are then rebuilt
// under NTOPRBDSZ.
class BillDiscountTest : public bank_bill_test::BankBillFixture {
 protected:
  static std::string Discount(const std::string& record) {
    return "[NTOPRMODX]\r\nBUSMOD=00001\r\n[NTOPRECDX]\r\nSQRNBR=1\r\nSQRNBR=2\r\n[NTOPRBDSX]\r\n" +
           record + "\r\n";
  }
};

TEST_F(BillDiscountTest, SendsTheRatesInDigitForm) {
  com_.On(kComm, "NTOPRBDS").Reply("[NTOPRRTNZ]\r\nSQRNBR=1\r\n");
  EXPECT_EQ(Run("SDKNTOPRBDS", Discount("ATHFLG=Y ;BCKINR=0.125 ;DISINR=3.5 ;INRPCT=12.5")), 0)
      << error_;
  // Rates are scaled by 10000 and padded to seven characters, so 3.5 becomes 35000 and then
  // 0035000; INRPCT is scaled by 100 and padded to five, so 12.5 becomes 01250. ATHFLG=Y is turned
  // into N.
  EXPECT_EQ(Sent(0).GetProperty("NTOPRBDSX", 0).ToString(" ;", false, true),
            "ADDDAT= ;ATHFLG=N ;BCKINR=0001250 ;DISINR=0035000 ;INRPCT=01250");
  EXPECT_EQ(Sent(0).GetField("NTOPRMODX", "BUSCOD", 0), "N29013");

  com_.On(kComm, "NTOPRBDS").Reply("[NTOPRRTNZ]\r\nSQRNBR=1\r\n");
  EXPECT_EQ(Run("SDKNTOPRBDS", Discount("DISINR=-12.5 ;INRPCT=0")), 0) << error_;
  // The sign takes one of the seven places: -12.5 gives -125000, which just fits.
  EXPECT_EQ(Sent(1).GetField("NTOPRBDSX", "DISINR", 0), "-125000");
  EXPECT_EQ(Sent(1).GetField("NTOPRBDSX", "INRPCT", 0), "00000");

  com_.On(kComm, "NTCALDSC").Reply("[NTCALDSCZ]\r\nA=1\r\n");
  EXPECT_EQ(
      Run("SDKNTCALDSC", "[NTCALDSCX]\r\nDISINR=15 ;INRPCT=2.25\r\nDISINR=0 ;INRPCT=\r\nX=1\r\n"),
      0);
  // Each record is converted by itself. An empty or absent rate stays empty and is not turned into
  // zeros.
  EXPECT_EQ(Sent(2).ToString(),
            "[NTCALDSCX]\r\nDISINR=0150000 ;INRPCT=00225\r\nDISINR=0000000 ;INRPCT=\r\n"
            "DISINR= ;INRPCT= ;X=1\r\n");
}

TEST_F(BillDiscountTest, RefusedFieldsSendNothingAndRewriteNothing) {
  // The limits follow from the digit form: 1234.5 would scale to 12345000, eight digits, and
  // -123.5 to -1235000, eight characters with its sign. More than four decimals in a rate, or two
  // in INRPCT, are refused and not rounded. The calculation case has its fault in the second
  // record, so checking must go past the first.
  ExpectRefused({
      {"four integer digits", "SDKNTOPRBDS", Discount("DISINR=1234.5"), "QVCN070  ;DISINR"},
      {"five decimals", "SDKNTOPRBDS", Discount("DISINR=1.23456"), "QVCN029  ;DISINR"},
      {"negative rate whose sign leaves no room", "SDKNTOPRBDS", Discount("DISINR=-123.5"),
       "QVCN070  ;DISINR"},
      {"percent sign", "SDKNTOPRBDS", Discount("INRPCT=2.5%"), "QVCN028  ;INRPCT"},
      {"buy-back rate", "SDKNTOPRBDS", Discount("BCKINR=1.2.3"), "QVCN027  ;BCKINR"},
      {"added date without pledge flag", "SDKNTOPRBDS", Discount("ADDDAT=20200101"), "SDKPB04"},
      {"repeated SQRNBR", "SDKNTOPRBDS",
       "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRECDX]\r\nSQRNBR=1\r\nSQRNBR=1\r\n[NTOPRBDSX]\r\nA=1\r\n",
       "SDKCM03"},
      {"missing discount section", "SDKNTOPRBZT",
       "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRECDX]\r\nSQRNBR=1\r\n",
       "there is a lack of interface NTOPRBDSX!"},
      {"calculation: second record's percentage", "SDKNTCALDSC",
       "[NTCALDSCX]\r\nDISINR=1\r\nINRPCT=1.234\r\nDISINR=2\r\n", "QVCN029  ;INRPCT"},
      {"missing calculation section", "SDKNTCALDSC", "[X]\r\nA=1\r\n",
       "there is a lack of interface NTCALDSCX!"},
  });
  EXPECT_EQ(SentCount(), 0u);

  // A rate of blanks is checked and refused; an added date of blanks needs no pledge flag.
  QVIniPlus blanks;
  blanks.Parse(Discount("A=1"));
  // Parse would strip the blanks, so they are put into the packet directly.
  blanks.PutField("NTOPRBDSX", "DISINR", "  ", 0);
  EXPECT_EQ(Run("SDKNTOPRBDS", blanks), -3);
  EXPECT_EQ(error_, "QVCN028  ;DISINR");
  // Emptying the rate removes the earlier error, which leaves the blank ADDDAT as the only field
  // in question.
  blanks.PutField("NTOPRBDSX", "DISINR", "", 0);
  blanks.PutField("NTOPRBDSX", "ADDDAT", "  ", 0);
  com_.On(kComm, "NTOPRBDS").Reply("[NTOPRRTNZ]\r\nSQRNBR=1\r\n");
  EXPECT_EQ(Run("SDKNTOPRBDS", blanks), 0) << error_;
}

TEST_F(BillDiscountTest, SecondCodesTakeTheSecondBusinessCodeForEveryUser) {
  for (const bool authorised : {false, true}) {
    Authorise(authorised);
    for (const std::string code : {"NTOPRBZT", "NTOPRBZX", "NTOPRBDS"}) {
      SCOPED_TRACE(code + (authorised ? " authorised" : ""));
      com_.Reset();
      com_.On(kComm, code).Reply("[NTOPRRTNZ]\r\nSQRNBR=1\r\n");
      EXPECT_EQ(Run("SDK" + code, Discount("ADDDAT=20200101 ;PLSFLG=Y")), 0) << error_;
      // Only NTOPRBDS follows the user's authorisation; the other two codes take N29020 in both
      // rounds.
      const char* expected = code != "NTOPRBDS" ? "N29020" : authorised ? "N29010" : "N29013";
      EXPECT_EQ(Sent(0).GetField("NTOPRMODX", "BUSCOD", 0), expected);
    }
  }
}

TEST_F(BillDiscountTest, TheReplyIsTheHostsResultsWithTheirBranchNumbers) {
  DefineOutputs("NTOPRBDS", {"NTOPRRTNZ", "NTOPRBDSZ"});
  com_.On(kComm, "NTOPRBDS")
      .Reply(
          "[NTOPRRTNZ]\r\nBRNNBR=0100 ;SQRNBR=1 ;ERRTXT=bad\r\nSQRNBR=2 ;REQSTS=OPR\r\n"
          "[NTOPRBDSZ]\r\nBRNNBR=0754 ;SQRNBR=2\r\nBRNNBR=0755 ;SQRNBR=2\r\n[OTHERZ]\r\nA=1\r\n");
  EXPECT_EQ(Run("SDKNTOPRBDS", Discount("A=1")), 0);
  // The records come from NTOPRRTNZ and move to NTOPRBDSZ. Bill 1 has no branch record and keeps
  // its own 0100; bill 2 has two and takes the later, 0755. Bill 1 is also marked FIN and F for
  // its error text.
  EXPECT_EQ(reply_.ToString(),
            "[NTOPRBDSZ]\r\nBRNNBR=0100 ;ERRTXT=bad ;REQSTS=FIN ;RTNFLG=F ;SQRNBR=1\r\n"
            "BRNNBR=0755 ;REQSTS=OPR ;SQRNBR=2\r\n");

  com_.On(kComm, "NTOPRBDS").Reply("[NTOPRBDSZ]\r\nBRNNBR=0755 ;SQRNBR=2\r\n");
  EXPECT_EQ(Run("SDKNTOPRBDS", Discount("A=1")), 0);
  // Branch records alone yield no results: without NTOPRRTNZ the section is present but empty.
  EXPECT_EQ(reply_.ToString(), "[NTOPRBDSZ]\r\n");

  com_.On(kComm, "NTOPRBDS").Fail("QVCM500 refused");
  EXPECT_EQ(Run("SDKNTOPRBDS", Discount("A=1")), -1);
  EXPECT_EQ(error_, "QVCM500 refused");
}

TEST_F(BillDiscountTest, ACalculationWithoutRecordsIsSent) {
  com_.On(kComm, "NTCALDSC").Reply("[NTCALDSCZ]\r\nA=1\r\n");
  EXPECT_EQ(Run("SDKNTCALDSC", "[NTCALDSCX]\r\n"), 0);
  // An empty section goes out as it came; no record is added to hold empty rates.
  EXPECT_EQ(com_.Requests(kComm)[0].text, "[NTCALDSCX]\r\n");
}

}  // namespace
