// SDKSWPKGTXT against the QVCom double: the account check, the query with its fixed message
// types, the joined print and raw texts, and the refusals in their order.
#include "sdk/business/documents/swift_query_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "documents_fixture.h"
#include "sdk/business/documents/text_lines.h"

namespace {

using namespace documents_test;

// Drives one SwiftQueryMgr through Execute while the QVCom double answers from scripted replies.
// Run wraps a record text in a request packet with an extra INFO section; a test queues its
// replies first, then reads the sent requests, response_ and error_. A successful run makes two
// exchanges, NTQRYCAC and then SWPKGTXT, so both must be scripted. The result tells the stages
// apart: -9 for an unknown name, -3 for a refused request and -1 for a failed check or exchange.
class SwiftQueryTest : public DocumentsFixture {
 protected:
  SwiftQueryTest() {
    Define("NTQRYCAC");
    Define("SWPKGTXT");
  }
  int Run(const std::string& record) {
    return manager_.Execute("SDKSWPKGTXT",
                            Packet({{"SWPKGTXTX2", {Rec(record)}}, {"INFO", {Rec("A=1")}}}),
                            response_, error_);
  }
  static constexpr char kRecord[] = "ACTNBR=755001 ;RAWFLG=Y ;PRTFLG=N ;SWFTYP=103 ;OWN=o";
  SwiftQueryMgr manager_;
};

TEST_F(SwiftQueryTest, TheAccountIsCheckedAndTheTextsAreJoined) {
  com_.On(kComm, "NTQRYCAC").Reply("[NTQRYCACZ]\r\nOK=1 ;\r\n");
  com_.On(kComm, "SWPKGTXT")
      .Reply(
          "[SWLSISWFZ1]\r\nRECLEN=5 ;SWFTXT=abcdefg ;\r\nRECLEN=5 ;SWFTXT=xyz ;\r\n"
          "[SWLSISWFZ2]\r\nRECLEN=-1 ;SWFTXT=raw ;\r\nRECLEN=0 ;SWFTXT=gone ;\r\n"
          "RECLEN=abc ;SWFTXT=gone ;\r\nRECLEN=3 ;SWFTXT=end ;\r\n[EXTRA]\r\nA=1 ;\r\n");
  ASSERT_EQ(Run(kRecord), 0) << error_;
  EXPECT_EQ(error_, "");
  ASSERT_EQ(Codes(), (std::vector<std::string>{"NTQRYCAC", "SWPKGTXT"}));
  EXPECT_EQ(Mode(0), 2002);
  EXPECT_EQ(Mode(1), 2011);
  EXPECT_EQ(Sent(0).GetProperty("NTQRYCACX", 0), Rec("ACCNBR= ;CRSACC=755001"));
  // The caller's SWFTYP=103 is replaced by the fixed pattern and an empty ACCNBR is added, while
  // the two flags and OWN pass through.
  EXPECT_EQ(Sent(1).GetProperty("SWPKGTXTX2", 0),
            Rec("ACTNBR=755001 ;RAWFLG=Y ;PRTFLG=N ;SWFTYP=9[45]0 ;OWN=o ;ACCNBR="));
  EXPECT_EQ(Sent(1).GetField("INFO", "A", 0), "1");
  // EXTRA is dropped, and the text records of each list give way to one joined record.
  EXPECT_EQ(response_.GetSectionNames().size(), 2u);
  // abcdefg is cut to abcde and xyz becomes three blanks and xy; the lines are joined without a
  // separator.
  EXPECT_EQ(response_.GetProperty("SWLSISWFZ1", 0), Rec("PTRDAT=abcde   xy"));
  // Length -1 keeps raw whole, 0 and the non-numeric length add nothing, and end at length 3
  // becomes a blank and en.
  EXPECT_EQ(response_.GetField("SWLSISWFZ2", "RAWDAT", 0), "raw en");
}

TEST_F(SwiftQueryTest, LinesArePaddedInFrontAndCutToTheirLength) {
  struct Case {
    std::string text;
    int length;
    std::string line;
  };
  // A positive length pads the text in front to length plus one and then cuts it to length: abcd
  // at 5 becomes two blanks and abcd, cut to two blanks and abc. Zero gives an empty line, and a
  // negative length returns the text whole.
  for (const Case& c : {Case{"abcd", 5, "  abc"}, Case{"abcde", 5, " abcd"},
                        Case{"abcdef", 5, "abcde"}, Case{"", 5, "     "}, Case{"abc", 5, "   ab"},
                        Case{"abc", 0, ""}, Case{"abc", -2, "abc"}}) {
    EXPECT_EQ(documents::FixedLengthLine(c.text, c.length), c.line) << c.text << c.length;
  }
  // A wild length is refused instead of exhausting memory.
  std::string joined;
  QVString error;
  QVPropertyVector records;
  records.push_back(Rec("RECLEN=2147483647 ;SWFTXT=x"));
  EXPECT_FALSE(documents::JoinTextLines(records, "RECLEN", joined, error));
  EXPECT_EQ(error, "SDK0201  ;RECLEN ;2147483647 ;1048576");
}

TEST_F(SwiftQueryTest, MissingPartsOfTheReplyGiveEmptyTexts) {
  com_.On(kComm, "NTQRYCAC").Reply("[NTQRYCACZ]\r\nOK=1 ;\r\n");
  com_.On(kComm, "SWPKGTXT").Reply("[OTHER]\r\nA=1 ;\r\n");
  ASSERT_EQ(Run("ACTNBR=7 ;RAWFLG=N ;PRTFLG=Y"), 0) << error_;
  EXPECT_EQ(response_.GetProperty("SWLSISWFZ1", 0), Rec("PTRDAT="));
  EXPECT_EQ(response_.GetProperty("SWLSISWFZ2", 0), Rec("RAWDAT="));
}

TEST_F(SwiftQueryTest, RefusalsComeInTheirOrder) {
  EXPECT_EQ(manager_.Execute("sdkswpkgtxt", QVIniPlus(), response_, error_), -9);
  EXPECT_EQ(error_, "Function is not supported.FuncName=sdkswpkgtxt");
  EXPECT_EQ(manager_.FunctionList(), "SDKSWPKGTXT");
  EXPECT_EQ(manager_.Execute("SDKSWPKGTXT", QVIniPlus(), response_, error_), -3);
  EXPECT_EQ(error_, "there is a lack of interface SWPKGTXTX2!");
  // A blank account number is refused before the account check, so no exchange has been made so
  // far.
  EXPECT_EQ(Run("ACTNBR=   ;RAWFLG=Y ;PRTFLG=Y"), -3);
  EXPECT_EQ(error_, "QVCN020  ;ACTNBR");
  EXPECT_TRUE(com_.Requests(kComm).empty());

  com_.On(kComm, "NTQRYCAC").Always().Reply("[NTQRYCACZ]\r\nOK=1 ;\r\n");
  struct Case {
    std::string record, error;
  };
  for (const Case& c : {Case{"ACTNBR=1 ;RAWFLG=y ;PRTFLG=Y", "SDKN002  ;RAWFLG"},
                        Case{"ACTNBR=1 ;PRTFLG=Y", "SDKN002  ;RAWFLG"},
                        Case{"ACTNBR=1 ;RAWFLG=N ;PRTFLG=YES", "SDKN002  ;PRTFLG"}}) {
    const size_t before = com_.Requests(kComm).size();
    EXPECT_EQ(Run(c.record), -3);
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(com_.Requests(kComm).size(), before + 1);  // after the account check
  }

  com_.Reset();
  // A check reply whose NTQRYCACZ has no record and one without that section are refused with the
  // same error.
  com_.On(kComm, "NTQRYCAC").Reply("[NTQRYCACZ]\r\n").Reply("[OTHER]\r\nA=1 ;\r\n");
  EXPECT_EQ(Run(kRecord), -1);
  EXPECT_EQ(error_, "SDKSF01");
  EXPECT_EQ(Run(kRecord), -1);
  EXPECT_EQ(error_, "SDKSF01");
  com_.On(kComm, "NTQRYCAC").Fail("check down");
  EXPECT_EQ(Run(kRecord), -1);
  EXPECT_EQ(error_, "check down");
  EXPECT_TRUE(response_.empty());

  com_.On(kComm, "NTQRYCAC").Reply("[NTQRYCACZ]\r\nOK=1 ;\r\n");
  com_.On(kComm, "SWPKGTXT").Fail("query down");
  EXPECT_EQ(Run(kRecord), -1);
  EXPECT_EQ(error_, "query down");
}

}  // namespace
