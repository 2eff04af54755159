// The single-call draft functions and the branch and department menus against the QVCom double:
// the fields each writes, the business mode of the release, the branch split of the account
// look-up, the section dropped from the discount answer and the menu entries reshaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft_fixture.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;

// Drives functions that need one host exchange and compares the request text with the reply as
// reshaped for the caller. Release, account look-up and discount are covered first, then the two
// menus in DraftMenusTest, which share one host code. Scripted replies are used in order, so the
// sequence of runs within a test matters.
class SingleCallFunctionsTest : public DraftFixture {};

TEST_F(SingleCallFunctionsTest, TheReleaseResolvesTheModeOfTheRequestsBusinessCode) {
  com_.On(kComm).Always().Reply("");
  EXPECT_EQ(Run("SDKECPREL", RequestOf("NTECPMODX", "BUSCOD=N06011 ;MODALS=draft2")), 0);
  EXPECT_EQ(SentRecord(0, "NTECPMODX"), "BUSCOD=N06011 ;BUSMOD=00062 ;MODALS=draft2");
  // A code such as N99999 goes out without a mode look-up: no alias is demanded and the given
  // BUSMOD stays. For N06010 below, a missing alias is refused.
  EXPECT_EQ(Run("SDKECPREL", RequestOf("NTECPMODX", "BUSCOD=N99999 ;BUSMOD=X1")), 0);
  EXPECT_EQ(SentRecord(1, "NTECPMODX"), "BUSCOD=N99999 ;BUSMOD=X1");
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTECPREL", "NTECPREL"}));

  EXPECT_EQ(Refusal("SDKECPREL", RequestOf("NTECPMODX", "MODALS=draft")), "SDKCM01");
  EXPECT_EQ(Refusal("SDKECPREL", RequestOf("NTECPMODX", "BUSCOD=N06010")), "SDKBP01");
  EXPECT_EQ(Refusal("SDKECPREL", RequestOf("NTECPMODX", "BUSCOD=N06010 ;MODALS=none")), "SDKCM02");
  EXPECT_EQ(Refusal("SDKECPREL", QVIniPlus()), "there is a lack of interface NTECPMODX!");
}

TEST_F(SingleCallFunctionsTest, TheAccountLookUpSplitsTheBranchOffEveryAccount) {
  DefineOutputs("NTRTVACI", {"NTRTVACIZ"});
  // The records cover the split's edges: 75123 gives branch 75 and account 123, a bare 75 leaves
  // an empty account, a single 7 is too short to split, and a record without ACCNBR gains an empty
  // one but no branch.
  com_.On(kComm, "NTRTVACI")
      .Reply("[NTRTVACIZ]\r\nACCNBR=75123\r\nACCNBR=75\r\nACCNBR=7\r\nOTHER=1\r\n")
      .Reply("[OTHERZ]\r\nA=1\r\n")
      .Fail("host down");
  const QVIniPlus request = RequestOf("NTRTVACIX", "CORNBR=1");
  EXPECT_EQ(Run("SDKRTVACI", request), 0);
  EXPECT_EQ(reply_.GetVecProperty("NTRTVACIZ").ToString("\r\n"),
            "ACCNBR=123 ;BBKNBR=75\r\nACCNBR= ;BBKNBR=75\r\nACCNBR=7\r\nACCNBR= ;OTHER=1\r\n");
  // The second reply lacks the output section; the caller still gets it, empty, while OTHERZ is
  // dropped.
  EXPECT_EQ(Run("SDKRTVACI", request), 0);
  EXPECT_EQ(reply_.ToString(), "[NTRTVACIZ]\r\n");
  EXPECT_EQ(Run("SDKRTVACI", request), -1);
  EXPECT_EQ(error_, "host down");
  EXPECT_EQ(Refusal("SDKRTVACI", QVIniPlus()), "there is a lack of interface NTRTVACIX!");
}

TEST_F(SingleCallFunctionsTest, TheDiscountSendsItsFixedFieldsAndDropsTheLimitSection) {
  com_.On(kComm, "NTNETDSC").Reply("[LOCRLMNGK6]\r\nLIMIT=1\r\n[LONETDSCZ1]\r\nRATE=2\r\n");
  QVIniPlus request = RequestOf("LONETDSCX1", "BUSTYP=9999 ;FMLTRF=X ;AMOUNT=5");
  EXPECT_EQ(Run("SDKNETDSC", request), 0);
  const std::string sent = com_.Requests(kComm)[0].text;
  // BUSTYP and FMLTRF are overwritten, CRDYON is added holding one blank, and AMOUNT passes
  // unchanged. The raw text is compared so that the blank counts.
  EXPECT_EQ(sent, "[LONETDSCX1]\r\nAMOUNT=5 ;BUSTYP=3100 ;CRDYON=  ;FMLTRF=FI88\r\n");
  EXPECT_EQ(reply_.ToString(), "[LONETDSCZ1]\r\nRATE=2\r\n");
  EXPECT_EQ(Refusal("SDKNETDSC", QVIniPlus()), "there is a lack of interface LONETDSCX1!");
}

class DraftMenusTest : public DraftFixture {};

TEST_F(DraftMenusTest, TheBranchMenuAsksForItsCodeAndDropsTheParentField) {
  com_.On(kComm, "NTDPTNBR")
      .Reply(
          "[NTMNUDSPZ]\r\nMNUCOD=75 ;MNUFAT=SY ;MNUNAM=Shenzhen\r\nMNUCOD=10 ;MNUNAM=Guangzhou\r\n")
      .Reply("");
  // The branch menu needs nothing from the caller, so an empty request works here while the
  // department menu refuses it.
  EXPECT_EQ(Run("SDKBBKNBR", QVIniPlus()), 0);
  EXPECT_EQ(SentRecord(0, "NTMNUDSPX"), "FRMCAL= ;MNUCOD=SYBBKNBR ;MNUFAT= ;SPL100=");
  EXPECT_EQ(reply_.ToString(),
            "[NTMNUDSPZ]\r\nMNUCOD=75 ;MNUNAM=Shenzhen\r\nMNUCOD=10 ;MNUNAM=Guangzhou\r\n");
  // Caller values in the fixed fields are overwritten, whereas a field the function does not know,
  // OTHER, is sent along.
  EXPECT_EQ(Run("SDKBBKNBR", RequestOf("NTMNUDSPX", "MNUCOD=X ;SPL100=Y ;OTHER=1")), 0);
  EXPECT_EQ(SentRecord(1, "NTMNUDSPX"), "FRMCAL= ;MNUCOD=SYBBKNBR ;MNUFAT= ;OTHER=1 ;SPL100=");
  EXPECT_EQ(reply_.ToString(), "[NTMNUDSPZ]\r\n");
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTDPTNBR", "NTDPTNBR"}));
}

TEST_F(DraftMenusTest, TheDepartmentMenuSendsTheSelectionAndAnswersTradeCodes) {
  com_.On(kComm, "NTDPTNBR")
      .Reply("[NTMNUDSPZ]\r\nMNUCOD=D1 ;MNUFAT=SY ;MNUNAM=Sales ;LEVEL=1\r\nMNUCOD=D2\r\n");
  QVIniPlus request;
  // The caller's MNUCOD moves to SPL100 with its blanks, and the fixed menu code takes its place.
  // Twelve characters pass here and eleven letters fail below, so the limit of ten applies to the
  // trimmed text.
  request.PutField("NTMNUDSPX", "MNUCOD", " ABCDEFGHIJ ", 0);
  EXPECT_EQ(Run("SDKDPTNBR", request), 0);
  EXPECT_EQ(com_.Requests(kComm)[0].text,
            "[NTMNUDSPX]\r\nFRMCAL= ;MNUCOD=SYDPTNBR ;MNUFAT= ;SPL100= ABCDEFGHIJ \r\n");
  // MNUCOD and MNUNAM become TRDCOD and TRDNAM, MNUFAT is dropped and other fields stay. The
  // second entry has no name and still gets an empty TRDNAM.
  EXPECT_EQ(reply_.ToString(),
            "[NTMNUDSPZ]\r\nLEVEL=1 ;TRDCOD=D1 ;TRDNAM=Sales\r\nTRDCOD=D2 ;TRDNAM=\r\n");

  EXPECT_EQ(Refusal("SDKDPTNBR", QVIniPlus()), "there is a lack of interface NTMNUDSPX!");
  // Blanks alone count as a missing value and give a different error from one that is too long.
  request.PutField("NTMNUDSPX", "MNUCOD", "   ", 0);
  EXPECT_EQ(Refusal("SDKDPTNBR", request), "QVCN020  ;MNUCOD");
  request.PutField("NTMNUDSPX", "MNUCOD", "ABCDEFGHIJK", 0);
  EXPECT_EQ(Refusal("SDKDPTNBR", request), "QVCN026  ;MNUCOD");
}

}  // namespace
