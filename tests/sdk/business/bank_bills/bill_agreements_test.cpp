// The bill agreements: the tag rules of adding and changing one, the flag check's localised text,
// the business codes of all four handlers and the change-record query's kind and dates.
#include <gtest/gtest.h>

#include <string>

#include "bank_bill_fixture.h"

namespace {

using bank_bill_test::kComm;

// Saves, deletes and queries bill agreements through the manager and reads back the sent packets
// to see what the handlers add, overwrite or refuse. Save builds the two sections that adding and
// changing need: NTBUSMODY, which receives the business code, and the section named after the host
// code, which holds the agreement. Sent and Requests count from the start of a test, so their
// indexes depend on the order of the exchanges before them.
class BillAgreementsTest : public bank_bill_test::BankBillFixture {
 protected:
  static std::string Save(const std::string& section, const std::string& record) {
    return "[NTBUSMODY]\r\nBUSMOD=00001\r\n[" + section + "]\r\n" + record + "\r\n";
  }
};

TEST_F(BillAgreementsTest, SavingSendsTheYGroupAsYesAfterZeroDaysOnceAndMarksResults) {
  DefineOutputs("NTUPDCNV", {"NTOPRRTNZ"});
  // The first reply asks for another round with DALCOD=Y and a second reply stands ready, yet one
  // request is expected: saving does not follow the dialogue.
  com_.On(kComm, "NTUPDCNV")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTOPRRTNZ]\r\nERRTXT=bad\r\n")
      .Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
  EXPECT_EQ(Run("SDKNTUPDCNV", Save("NTUPDCNVX", "ATYDAY=5 ;ATYMNS=N ;NAME=x")), 0) << error_;
  ASSERT_EQ(SentCount(), 1u);
  // The caller's ATYDAY=5 and ATYMNS=N are overwritten with 0 and Y, and tag fields it left out
  // are sent empty.
  EXPECT_EQ(Sent(0).GetProperty("NTUPDCNVX", 0).ToString(" ;", false, true),
            "AABTAG= ;AAPTAG= ;AARTAG= ;ATBMNS= ;ATBTAG= ;ATIMNS= ;ATITAG= ;ATYDAY=0 ;ATYDVP= ;"
            "ATYMNS=Y ;ATYTAG= ;NAME=x");
  EXPECT_EQ(Sent(0).GetField("NTBUSMODY", "BUSCOD", 0), "N29011");
  // A result with an error text and no REQSTS is marked as finished and failed, with REQSTS=FIN
  // and RTNFLG=F.
  EXPECT_EQ(reply_.ToString(), "[NTOPRRTNZ]\r\nERRTXT=bad ;REQSTS=FIN ;RTNFLG=F\r\n");

  // A section without record: the checks see empty fields.
  com_.On(kComm, "NTADDCNV").Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
  Authorise(true);
  EXPECT_EQ(Run("SDKNTADDCNV", "[NTBUSMODY]\r\nBUSMOD=1\r\n[NTADDCNVX]\r\n"), 0);
  EXPECT_EQ(Sent(1).GetField("NTADDCNVX", "ATYMNS", 0), "Y");
  EXPECT_EQ(Sent(1).GetField("NTBUSMODY", "BUSCOD", 0), "N29010");
}

TEST_F(BillAgreementsTest, TagRulesRefuseInTheirOrder) {
  struct Case {
    const char* record;
    const char* error;
  };
  // A lower-case y already counts as set for the companion rule: alone it gives SDKPB05 for the
  // missing ATYDVP, and only with that field present is the letter itself refused. With several
  // incomplete groups the ATY group is reported first, then ATI, then ATB. ATYDVP is
  // case-sensitive, so sm00 gives SDKPB13.
  const Case cases[] = {
      {"ATYTAG=y", "SDKPB05"},
      {"ATYTAG=y ;ATYDVP=SM00", "text of SDKPB12 ATYTAG"},
      {"ATITAG=Y ;ATIDAY=3", "SDKPB06"},
      {"ATITAG=Y ;ATIDAY=3 ;ATIMNS=X", "text of SDKPB12 ATIMNS"},
      {"ATBTAG=Y ;ATBMNS=Y", "SDKPB07"},
      {"ATYTAG=Y ;ATITAG=Y ;ATBTAG=Y", "SDKPB05"},
      {"ATITAG=Y ;ATBTAG=Y ;ATYDVP=SM01", "SDKPB06"},
      {"AAPTAG=n", "text of SDKPB12 AAPTAG"},
      {"ATYDVP=sm00", "SDKPB13"},
      {"ATYDVP=SM02 ;AABTAG=Q", "text of SDKPB12 AABTAG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(Run("SDKNTADDCNV", Save("NTADDCNVX", c.record)), -3);
    EXPECT_EQ(error_, c.error);
  }
  // The agreement section must match the host code: the section for adding does not serve a
  // change.
  EXPECT_EQ(Run("SDKNTUPDCNV", Save("NTADDCNVX", "A=1")), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTUPDCNVX!");
  EXPECT_EQ(Run("SDKNTADDCNV", "[NTADDCNVX]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTBUSMODY!");
  // NTBUSMODY is present here but has no BUSMOD, which gives SDKBP01 and not the missing-section
  // text.
  EXPECT_EQ(Run("SDKNTADDCNV", "[NTBUSMODY]\r\nX=1\r\n[NTADDCNVX]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "SDKBP01");
  EXPECT_EQ(SentCount(), 0u);

  // Complete groups pass.
  com_.On(kComm, "NTADDCNV").Reply("[NTOPRRTNZ]\r\nREQSTS=OPR\r\n");
  // ATBTAG=N needs no companions, so the absent ATBMNS does not matter.
  EXPECT_EQ(Run("SDKNTADDCNV",
                Save("NTADDCNVX",
                     "ATYTAG=Y ;ATYDVP=SM01 ;ATITAG=Y ;ATIDAY=3 ;ATIMNS=N ;ATBTAG=N ;AARTAG=Y")),
            0)
      << error_;
}

TEST_F(BillAgreementsTest, DeletingAndQueryingPlaceTheBusinessCode) {
  com_.On(kComm, "NTDLTCNV").Reply("[NTOPRRTNZ]\r\nA=1\r\n");
  EXPECT_EQ(Run("SDKNTDLTCNV", "[NTBUSMODY]\r\nBUSMOD=1\r\n[NTDLTCNVX]\r\nID=7\r\n"), 0);
  EXPECT_EQ(com_.Requests(kComm)[0].text,
            "[NTBUSMODY]\r\nBUSCOD=N29011 ;BUSMOD=1\r\n[NTDLTCNVX]\r\nID=7\r\n");
  EXPECT_EQ(Run("SDKNTDLTCNV", "[NTBUSMODY]\r\nBUSMOD=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTDLTCNVX!");

  com_.On(kComm, "NTQRYCNV").Reply("[NTQRYCNVZ]\r\nA=1\r\n");
  // The query carries no NTBUSMODY, so the code goes into its own section and replaces the
  // caller's BUSCOD=OLD.
  EXPECT_EQ(Run("SDKNTQRYCNV", "[NTQRYCNVX]\r\nBUSCOD=OLD ;ID=7\r\n"), 0);
  EXPECT_EQ(com_.Requests(kComm)[1].text, "[NTQRYCNVX]\r\nBUSCOD=N29011 ;ID=7\r\n");
  EXPECT_EQ(Run("SDKNTQRYCNV", "[X]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTQRYCNVX!");
}

TEST_F(BillAgreementsTest, TheChangeRecordQueryChecksItsKindAndDatesAndPages) {
  const std::string dates = "BGNDAT=20200101 ;ENDDAT=20201231";
  com_.On(kComm, "NTQRSCNV")
      .Reply("[NTQRSCNVZ]\r\nN=1\r\n[NTQRSCNVY]\r\nCTNKEY=K\r\n")
      .Reply("[NTQRSCNVZ]\r\nN=2\r\n[NTQRSCNVY]\r\nCTNKEY=\r\n");
  EXPECT_EQ(Run("SDKNTQRSCNV", "[NTQRSCNVY]\r\nCTNKEY=OLD ;" + dates + "\r\n"), 0) << error_;
  ASSERT_EQ(SentCount(), 2u);
  // An absent MNTTYP is filled with six asterisks, and the caller's old key is cleared so that
  // paging starts at the first page.
  EXPECT_EQ(com_.Requests(kComm)[0].text,
            "[NTQRSCNVY]\r\nBGNDAT=20200101 ;BUSCOD=N29011 ;CTNKEY= ;ENDDAT=20201231 ;"
            "MNTTYP=******\r\n");
  EXPECT_EQ(Sent(1).GetField("NTQRSCNVY", "CTNKEY", 0), "K");
  EXPECT_EQ(reply_.GetSectionSize("NTQRSCNVZ"), 2);

  // A lower-case kind between blanks is sent as written.
  com_.On(kComm, "NTQRSCNV").Reply("[NTQRSCNVY]\r\nCTNKEY=\r\n");
  QVIniPlus lower;
  lower.Parse("[NTQRSCNVY]\r\n" + dates + "\r\n");
  // PutField keeps the blanks that Parse would strip, so the kind check really meets them; the
  // sent record reads back without them.
  lower.PutField("NTQRSCNVY", "MNTTYP", " cnvupd ", 0);
  EXPECT_EQ(Run("SDKNTQRSCNV", lower), 0);
  EXPECT_EQ(Sent(2).GetField("NTQRSCNVY", "MNTTYP", 0), "cnvupd");

  struct Case {
    std::string record;
    const char* error;  // the start of the error text
  };
  // Each date case lacks MNTTYP, which is allowed, so the error can only come from the dates.
  const Case cases[] = {
      {"MNTTYP=CNVDEL ;" + dates, "SDKPB08"},
      {"ENDDAT=20200101", "QVCO015  ;"},
      {"BGNDAT=20200101", "QVCO016  ;"},
      {"BGNDAT=20200102 ;ENDDAT=20200101", "QVCO017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(Run("SDKNTQRSCNV", "[NTQRSCNVY]\r\n" + c.record + "\r\n"), -3);
    EXPECT_EQ(error_.substr(0, std::string(c.error).size()), c.error) << error_;
  }
  // The three are the two pages and the lower-case query; the refused cases add none.
  EXPECT_EQ(SentCount(), 3u);
}

}  // namespace
