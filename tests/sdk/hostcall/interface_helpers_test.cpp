// The record helpers of the business managers: the interface check, field removal, failed-result
// marks, the unique-field check and leading zeros stripped, including the fields and sections
// that reading adds to the caller's packet.
#include "sdk/hostcall/interface_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QVIniPlus Packet(const std::string& text) {
  QVIniPlus packet;
  packet.Parse(text);
  return packet;
}

TEST(CheckInterfacesTest, EveryListedSectionMustBePresent) {
  struct Case {
    const char* list;
    bool passes;
    const char* error;
  };
  const QVIniPlus request = Packet("[B]\r\nX=1\r\n[C]\r\nY=2\r\n");
  const std::vector<Case> cases = {
      {"", true, "unchanged"},
      {"; ; ", true, "unchanged"},
      {"B; C", true, "unchanged"},
      {"B;C", false, "there is a lack of interface B;C!"},
      // Only the first missing section is named.
      {"A; B", false, "there is a lack of interface A!"},
      {"B; A; D", false, "there is a lack of interface A!"},
      // Joined by " ;", the list is one single name.
      {"B ;C", false, "there is a lack of interface B ;C!"},
      // Names are compared exactly.
      {"b", false, "there is a lack of interface b!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    QVString error = "unchanged";
    EXPECT_EQ(CheckInterfaces(request, c.list, error), c.passes);
    EXPECT_EQ(error, c.error);
  }
}

TEST(RemoveFieldsTest, RemovesTheListedFieldsFromEveryRecordOfTheSection) {
  QVIniPlus packet = Packet(
      "[A]\r\nX=1 ;Y=2 ;Z=3\r\nY=4\r\nW=5\r\n"
      "[B]\r\nX=9\r\n");
  RemoveFields(packet, "A", "X");
  EXPECT_EQ(packet.ToString(), "[A]\r\nY=2 ;Z=3\r\nY=4\r\nW=5\r\n[B]\r\nX=9\r\n");

  // Pieces are taken as they are: " Z" is not Z, and the empty piece names no field.
  RemoveFields(packet, "A", "Y ; Z ;");
  EXPECT_EQ(packet.ToString(), "[A]\r\nZ=3\r\n\r\nW=5\r\n[B]\r\nX=9\r\n");
}

TEST(RemoveFieldsTest, AnAbsentSectionIsAddedEmpty) {
  QVIniPlus packet;
  RemoveFields(packet, "A", "X");
  EXPECT_TRUE(packet.IsSectionExist("A"));
  EXPECT_EQ(packet.GetSectionSize("A"), 0);
}

TEST(MarkFailedResultsTest, MarksOnlyRecordsWithoutStatusThatCarryAnErrorText) {
  struct Case {
    const char* record;
    const char* marked;
  };
  const std::vector<Case> cases = {
      {"ERRTXT=bad", "ERRTXT=bad ;REQSTS=FIN ;RTNFLG=F"},
      {"ERRTXT=bad ;REQSTS= ;RTNFLG=S", "ERRTXT=bad ;REQSTS=FIN ;RTNFLG=F"},
      // A status is kept whatever the error text; ERRTXT is then not read (not added).
      {"ERRTXT=bad ;REQSTS=OPR", "ERRTXT=bad ;REQSTS=OPR"},
      {"REQSTS=OPR", "REQSTS=OPR"},
      // Neither field: both are read, added empty, and nothing is marked.
      {"A=1", "A=1 ;ERRTXT= ;REQSTS="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    QVIniPlus reply = Packet(std::string("[R]\r\n") + c.record + "\r\n[S]\r\nERRTXT=x\r\n");
    MarkFailedResults(reply, "R");
    EXPECT_EQ(reply.ToString(), std::string("[R]\r\n") + c.marked + "\r\n[S]\r\nERRTXT=x\r\n");
  }
}

TEST(MarkFailedResultsTest, ABlankIsAStatusAndAnErrorText) {
  QVIniPlus reply;
  reply.PutField("R", "REQSTS", " ", 0);
  reply.PutField("R", "ERRTXT", "bad", 0);
  reply.PutField("R", "ERRTXT", " ", 1);
  MarkFailedResults(reply, "R");
  EXPECT_EQ(reply.GetField("R", "REQSTS", 0), " ");
  EXPECT_FALSE(reply.GetProperty("R", 0).count("RTNFLG"));
  EXPECT_EQ(reply.GetField("R", "REQSTS", 1), "FIN");
  EXPECT_EQ(reply.GetField("R", "RTNFLG", 1), "F");
}

TEST(MarkFailedResultsTest, MarksEachRecordOnItsOwnAndAddsAnAbsentSection) {
  QVIniPlus reply = Packet("[R]\r\nERRTXT=e1\r\nREQSTS=FIN ;RTNFLG=S\r\nERRTXT=e3\r\n");
  MarkFailedResults(reply, "R");
  EXPECT_EQ(reply.ToString(),
            "[R]\r\nERRTXT=e1 ;REQSTS=FIN ;RTNFLG=F\r\nREQSTS=FIN ;RTNFLG=S\r\n"
            "ERRTXT=e3 ;REQSTS=FIN ;RTNFLG=F\r\n");
  MarkFailedResults(reply, "T");
  EXPECT_EQ(reply.GetSectionSize("T"), 0);
}

TEST(CheckUniqueFieldTest, FailsOnTheFirstRepeatedValue) {
  struct Case {
    const char* section;
    bool unique;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"[S]\r\nK=1\r\n", true},
      {"[S]\r\nK=1\r\nK=2\r\nK=3\r\n", true},
      {"[S]\r\nK=1\r\nK=2\r\nK=1\r\n", false},
      // Exact comparison: case matters.
      {"[S]\r\nK=a\r\nK=A\r\n", true},
      // Empty text is a value like any other.
      {"[S]\r\nK=\r\nK=x\r\nK=\r\n", false},
      // A missing field counts as empty text.
      {"[S]\r\nK=\r\nOTHER=1\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    QVIniPlus request = Packet(c.section);
    QVString error = "unchanged";
    EXPECT_EQ(CheckUniqueField(request, "S", "K", error), c.unique);
    EXPECT_EQ(error, c.unique ? "unchanged" : "SDKCM03");
  }
}

TEST(CheckUniqueFieldTest, ValuesAreNotTrimmed) {
  QVIniPlus request;
  request.PutField("S", "K", "a", 0);
  request.PutField("S", "K", "a ", 1);
  request.PutField("S", "K", " a", 2);
  QVString error;
  EXPECT_TRUE(CheckUniqueField(request, "S", "K", error));
  request.PutField("S", "K", "a ", 3);
  EXPECT_FALSE(CheckUniqueField(request, "S", "K", error));
  EXPECT_EQ(error, "SDKCM03");
}

TEST(CheckUniqueFieldTest, ReadingAddsTheFieldAndTheSection) {
  QVIniPlus request = Packet("[S]\r\nA=1\r\nB=2\r\n");
  QVString error;
  EXPECT_FALSE(CheckUniqueField(request, "S", "K", error));
  EXPECT_EQ(error, "SDKCM03");
  EXPECT_EQ(request.ToString(), "[S]\r\nA=1 ;K=\r\nB=2 ;K=\r\n");

  QVIniPlus empty;
  error.clear();
  EXPECT_TRUE(CheckUniqueField(empty, "S", "K", error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(empty.IsSectionExist("S"));
  EXPECT_EQ(empty.GetSectionSize("S"), 0);
}

TEST(StripLeadingZerosTest, RemovesLeadingZerosOfTheListedFields) {
  struct Case {
    const char* value;  // nullptr: the record lacks the field
    const char* stripped;
  };
  const std::vector<Case> cases = {
      {"000120", "120"}, {"120", "120"}, {"1200", "1200"}, {"000", "0"},     {"0", "0"},
      {"", "0"},         {nullptr, "0"}, {"0.50", ".50"},  {" 012", " 012"}, {"-012", "-012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(absent)");
    QVProperty record;
    record["OTHER"] = "007";
    if (c.value != nullptr) record["AMT"] = c.value;
    QVPropertyVector records;
    records.push_back(record);
    StripLeadingZeros(records, "AMT");
    EXPECT_EQ(records[0]["AMT"], c.stripped);
    EXPECT_EQ(records[0]["OTHER"], "007");
  }
}

TEST(StripLeadingZerosTest, TakesEveryNameOfTheListForEveryRecord) {
  QVPropertyVector records;
  QVProperty first;
  first["A"] = "01";
  first["B"] = "002";
  records.push_back(first);
  QVProperty second;
  second["A"] = "0003";
  records.push_back(second);
  // Empty pieces are dropped: no field of an empty name appears.
  StripLeadingZeros(records, " ;A ; ;B ;");
  EXPECT_EQ(records[0].size(), 2u);
  EXPECT_EQ(records[0]["A"], "1");
  EXPECT_EQ(records[0]["B"], "2");
  EXPECT_EQ(records[1].size(), 2u);
  EXPECT_EQ(records[1]["A"], "3");
  EXPECT_EQ(records[1]["B"], "0");
}

}  // namespace
