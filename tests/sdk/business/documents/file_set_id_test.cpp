// SDKHUSETID against the QVCom double: the completed records sent as HUSETID, the checks of each
// record, and the reply passed on without its continuation section.
#include <gtest/gtest.h>

#include <string>

#include "documents_fixture.h"

namespace {

using namespace documents_test;

// No state is added to the documents fixture. The first test goes through Execute by function name
// and the others call GetFileSetId directly; both paths fill response_ and error_, and com_ shows
// whether anything reached the host.
class FileSetIdTest : public DocumentsFixture {};

TEST_F(FileSetIdTest, RecordsAreCompletedAndTheReplyLosesItsContinuationSection) {
  com_.On(kComm, "HUSETID").Reply("[CLTDALCOD]\r\nDALCOD=Y ;\r\n[HUSETIDZ]\r\nSETFID=S1 ;\r\n");
  // The two records differ in OPRCOD because it decides what becomes of SETFID, and each carries a
  // value that the completion has to replace.
  const QVIniPlus request =
      Packet({{"INFO", {Rec("FUNNAM=SDKHUSETID")}},
              {"HUSETIDX",
               {Rec("OPRCOD=N ;SETFID=MINE ;FILNAM=a.pdf ;FILLEN=123 ;BBKNBR=1 ;OWN=x"),
                Rec("OPRCOD=A ;SETFID=SET7 ;FILNAM=b.pdf ;FILLEN=abc ;MAGTYP=2")}}});
  error_ = "kept";
  ASSERT_EQ(accounts_.Execute("SDKHUSETID", request, response_, error_), 0);
  EXPECT_EQ(error_, "kept");
  ASSERT_EQ(Codes(), std::vector<std::string>{"HUSETID"});
  EXPECT_EQ(Mode(0), 2031);
  const QVIniPlus sent = Sent(0);
  EXPECT_EQ(sent.GetProperty("INFO", 0), Rec("FUNNAM=SDKHUSETID"));
  ASSERT_EQ(sent.GetSectionSize("HUSETIDX"), 2);
  // With OPRCOD=N the caller's SETFID is replaced by 0, since the host is to assign a set. BBKNBR,
  // DELTYP and MAGTYP are fixed values, and unknown fields such as OWN pass through.
  EXPECT_EQ(sent.GetProperty("HUSETIDX", 0),
            Rec("OPRCOD=N ;SETFID=0 ;FILNAM=a.pdf ;FILLEN=123 ;BBKNBR=999 ;OWN=x ;DELTYP=0 ;"
                "MAGTYP=14"));
  // With OPRCOD=A the caller's SETFID is kept. FILLEN=abc passes: its length is checked, not
  // whether it is a number.
  EXPECT_EQ(sent.GetProperty("HUSETIDX", 1),
            Rec("OPRCOD=A ;SETFID=SET7 ;FILNAM=b.pdf ;FILLEN=abc ;BBKNBR=999 ;DELTYP=0 ;"
                "MAGTYP=14"));
  EXPECT_EQ(response_.ToString(), Packet({{"HUSETIDZ", {Rec("SETFID=S1")}}}).ToString());
}

TEST_F(FileSetIdTest, AFailingRecordStopsBeforeTheHostCall) {
  // The valid record goes first in each request, so the cases also show that one bad record later
  // on refuses the whole call.
  const std::string good = "OPRCOD=N ;FILNAM=a ;FILLEN=1";
  struct Case {
    std::string record, message;
  };
  // OPRCOD must be exactly N or A, and SETFID is required with A. FILNAM is measured in bytes, so
  // 256 bytes of double-byte text fail like 256 letters. FILLEN fails when it is absent or has ten
  // characters.
  const Case cases[] = {
      {"OPRCOD=n ;FILNAM=a ;FILLEN=1", Cp936(u8"请输入正确OPRCOD值 .")},
      {"FILNAM=a ;FILLEN=1", Cp936(u8"请输入正确OPRCOD值 .")},
      {"OPRCOD=A ;FILNAM=a ;FILLEN=1", "SETFID can not be null"},
      {"OPRCOD=N ;FILNAM=" + std::string(256, 'f') + " ;FILLEN=1", "FILNAM error"},
      {"OPRCOD=N ;FILNAM=" + std::string(128 * 2, '\xb0') + " ;FILLEN=1", "FILNAM error"},
      {"OPRCOD=N ;FILLEN=1", "FILNAM error"},
      {"OPRCOD=N ;FILNAM=a ;FILLEN=1234567890", "FILLEN error"},
      {"OPRCOD=N ;FILNAM=a", "FILLEN error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    QVString error;
    EXPECT_EQ(accounts_.GetFileSetId(Packet({{"HUSETIDX", {Rec(good), Rec(c.record)}}}), response_,
                                     error),
              -3);
    EXPECT_EQ(error, c.message);
  }
  QVIniPlus padded = Packet({{"HUSETIDX", {Rec(good)}}});
  // The value is set directly on the field, so the leading blank does not depend on how a record's
  // text is parsed. It is not trimmed before the comparison.
  padded["HUSETIDX"][0]["OPRCOD"] = " N";
  EXPECT_EQ(accounts_.GetFileSetId(padded, response_, error_), -3);
  EXPECT_EQ(accounts_.GetFileSetId(Packet({{"OTHER", {Rec(good)}}}), response_, error_), -3);
  EXPECT_EQ(error_, "there is a lack of interface HUSETIDX!");
  // This covers all the calls above: a refused record, first or second, sends nothing to the host.
  EXPECT_TRUE(com_.Requests(kComm).empty());
  EXPECT_TRUE(response_.empty());
}

TEST_F(FileSetIdTest, LimitsPassAnEmptySectionIsSentAndAHostFailureGivesItsText) {
  com_.On(kComm, "HUSETID").Always().Reply("[HUSETIDZ]\r\nA=1 ;\r\n");
  // 255 bytes of FILNAM and nine digits of FILLEN are the longest that pass. The record has no
  // SETFID, which OPRCOD=N does not need.
  const std::string limits =
      "OPRCOD=N ;FILNAM=" + std::string(255, 'f') + " ;FILLEN=" + std::string(9, '9');
  EXPECT_EQ(accounts_.GetFileSetId(Packet({{"HUSETIDX", {Rec(limits)}}}), response_, error_), 0)
      << error_;
  // A section that is present but has no records gives the checks nothing to refuse and is sent as
  // it is, whereas a missing section gives -3.
  EXPECT_EQ(accounts_.GetFileSetId(Packet({{"HUSETIDX", {}}}), response_, error_), 0) << error_;
  EXPECT_TRUE(Sent(1).IsSectionExist("HUSETIDX"));
  EXPECT_EQ(Sent(1).GetSectionSize("HUSETIDX"), 0);

  com_.Reset();
  com_.On(kComm, "HUSETID").Fail("host down");
  // A host failure gives -1, which keeps it apart from the -3 of a refused input.
  EXPECT_EQ(accounts_.GetFileSetId(Packet({{"HUSETIDX", {Rec(limits)}}}), response_, error_), -1);
  EXPECT_EQ(error_, "host down");
}

}  // namespace
