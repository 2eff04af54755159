// The common bill operation: its sections, the transfer-code rule of NTOPRBTR, the business code
// written into NTOPRMODX, unique SQRNBR, ATHFLG "N" and the marked results.
#include <gtest/gtest.h>

#include <string>

#include "bank_bill_fixture.h"

namespace {

using bank_bill_test::kComm;

// Checks one operation shared by many host codes, where the code selects the attach section and,
// for some codes together with the user's authorisation, the business code. Request builds a
// packet that satisfies the general rules, and the tests change one part of it at a time. They
// then compare the text that reached com_ or the refusal. A failed host call gives -1, and a host
// code with no attach section defined gives -9.
class CommonBillOperationTest : public bank_bill_test::BankBillFixture {
 protected:
  // A request of the operation whose attach section is attach, with the attach record given.
  static std::string Request(const std::string& attach, const std::string& attachRecord) {
    // BUSCOD is left out, so a business code seen in a sent packet was written by the operation.
    // The two SQRNBR values differ because repeated ones are refused.
    return "[NTOPRMODX]\r\nBUSMOD=00001\r\n[NTOPRECDX]\r\nSQRNBR=1\r\nSQRNBR=2\r\n[" + attach +
           "]\r\n" + attachRecord + "\r\n";
  }
};

TEST_F(CommonBillOperationTest, SendsTheCompletedRequestAndMarksFailedResults) {
  DefineOutputs("NTOPRBED", {"NTOPRRTNZ"});
  // Record 1 has no REQSTS and is marked as failed with REQSTS=FIN and RTNFLG=F. Record 2 also has
  // an ERRTXT, but its REQSTS=OPR keeps it unmarked, so the error text alone does not decide.
  com_.On(kComm, "NTOPRBED")
      .Reply(
          "[NTOPRRTNZ]\r\nSQRNBR=1 ;ERRTXT=refused\r\nSQRNBR=2 ;REQSTS=OPR ;ERRTXT=x\r\n"
          "[OTHERZ]\r\nA=1\r\n");
  // The caller's ATHFLG=Y must go out as N. The result stays 0 and error_ empty although one
  // record was refused, since the failure is reported in the record itself.
  EXPECT_EQ(Run("SDKNTOPRBED", Request("NTOPRBEDX", "ATHFLG=Y ;AMT=5")), 0);
  EXPECT_EQ(error_, "");
  ASSERT_EQ(SentCount(), 1u);
  EXPECT_EQ(com_.Requests(kComm)[0].key, "NTOPRBED");
  EXPECT_EQ(com_.Requests(kComm)[0].text,
            "[NTOPRBEDX]\r\nAMT=5 ;ATHFLG=N\r\n[NTOPRECDX]\r\nSQRNBR=1\r\nSQRNBR=2\r\n"
            "[NTOPRMODX]\r\nBUSCOD=N29016 ;BUSMOD=00001\r\n");
  EXPECT_EQ(reply_.ToString(),
            "[NTOPRRTNZ]\r\nERRTXT=refused ;REQSTS=FIN ;RTNFLG=F ;SQRNBR=1\r\n"
            "ERRTXT=x ;REQSTS=OPR ;SQRNBR=2\r\n");
}

TEST_F(CommonBillOperationTest, TheBusinessCodeFollowsTheCodeKindAndTheUser) {
  struct Case {
    const char* code;
    const char* attach;
    bool authorised;
    const char* businessCode;
  };
  // NTOPRBIP changes from N29013 to N29010 with authorisation, while NTOPRBPI keeps N29020 either
  // way. The attach section is listed separately because it is not simply the code plus X:
  // NTOPRBPI uses NTOPRBIPX and NTOPRBZR uses NTOPRBDRX.
  const Case cases[] = {
      {"NTOPRBIP", "NTOPRBIPX", false, "N29013"}, {"NTOPRBIP", "NTOPRBIPX", true, "N29010"},
      {"NTOPRBPI", "NTOPRBIPX", false, "N29020"}, {"NTOPRBPI", "NTOPRBIPX", true, "N29020"},
      {"NTOPRBED", "NTOPRBEDX", true, "N29010"},  {"NTOPRBZR", "NTOPRBDRX", false, "N29020"},
      {"NTOPRBGU", "NTOPRBGUX", false, "N29012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.authorised ? " authorised" : ""));
    // Set for each case, so that the authorised state of one row does not carry over into the
    // next.
    Authorise(c.authorised);
    com_.Reset();
    com_.On(kComm, c.code).Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
    EXPECT_EQ(Run(std::string("SDK") + c.code, Request(c.attach, "A=1")), 0);
    ASSERT_EQ(SentCount(), 1u);
    EXPECT_EQ(Sent(0).GetField("NTOPRMODX", "BUSCOD", 0), c.businessCode);
  }
}

TEST_F(CommonBillOperationTest, RefusalsSendNothing) {
  // The first row lacks both sections and must name the bill list, which fixes the order of the
  // checks. In the last row two absent SQRNBR values count as equal, so they are refused like a
  // repeated number.
  ExpectRefused({
      {"missing bill list, also before a missing attach section", "SDKNTOPRBRA",
       "[NTOPRMODX]\r\nBUSMOD=1\r\n", "there is a lack of interface NTOPRECDX!"},
      {"missing attach section", "SDKNTOPRBRA",
       "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRECDX]\r\nSQRNBR=1\r\n",
       "there is a lack of interface NTOPRBRAX!"},
      {"transfer without code", "SDKNTOPRBTR", Request("NTOPRBTRX", "BTRTYP=RT01 ;BTRCOD=   "),
       "SDKPB10"},
      {"no business mode", "SDKNTOPRBRC",
       "[NTOPRMODX]\r\nX=1\r\n[NTOPRECDX]\r\nSQRNBR=1\r\n[NTOPRBRCX]\r\nA=1\r\n", "SDKBP01"},
      {"repeated SQRNBR", "SDKNTOPRBRP",
       "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRECDX]\r\nSQRNBR=7\r\nSQRNBR=7\r\n[NTOPRBRPX]\r\nA=1\r\n",
       "SDKCM03"},
      {"two records without SQRNBR", "SDKNTOPRBRP",
       "[NTOPRMODX]\r\nBUSMOD=1\r\n[NTOPRECDX]\r\nA=1\r\nA=2\r\n[NTOPRBRPX]\r\nA=1\r\n", "SDKCM03"},
  });
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(CommonBillOperationTest, TheTransferCodeRuleIsExactAndOnlyForTheFirstTransferCode) {
  // Lower case, a leading blank, or the second transfer code: no check.
  for (const auto& [function, type] :
       {std::pair{"SDKNTOPRBTR", "rt01"}, std::pair{"SDKNTOPRBTR", " RT01"},
        std::pair{"SDKNTOPRBRT", "RT01"}}) {
    SCOPED_TRACE(std::string(function) + " '" + type + "'");
    com_.Reset();
    com_.On(kComm).Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
    QVIniPlus request;
    // The empty BTRCOD would be refused with SDKPB10 if the rule applied, so a sent request proves
    // it was skipped.
    request.Parse(Request("NTOPRBTRX", "BTRCOD="));
    // PutField keeps the leading blank of " RT01", which parsing the text would remove, turning
    // the case into a plain RT01.
    request.PutField("NTOPRBTRX", "BTRTYP", type, 0);
    EXPECT_EQ(Run(function, request), 0);
    EXPECT_EQ(SentCount(), 1u);
  }
}

TEST_F(CommonBillOperationTest, AFailedHostCallIsMinusOneWithItsText) {
  com_.On(kComm, "NTOPRBGU").Fail("QVCM100 host down");
  EXPECT_EQ(Run("SDKNTOPRBGU", Request("NTOPRBGUX", "A=1")), -1);
  EXPECT_EQ(error_, "QVCM100 host down");
}

TEST_F(CommonBillOperationTest, RefusesAHostCodeWithoutAttachSection) {
  QVIniPlus request;
  QVIniPlus reply;
  QVString error;
  // Called on the manager directly with an empty request. The error speaks of the attach
  // definition and not of a section absent from the request, so the host code is looked up first.
  EXPECT_EQ(manager_.CommonBillOpr("NTOPRBDS", request, reply, error), -9);
  EXPECT_EQ(error, "[PBankBill] CommonBillOpr inner error: lack attach interface definite!");
}

}  // namespace
