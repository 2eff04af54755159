// The request flow driver's own rules: the version comparison, the packet of a chained request
// built by merging, the fixed-argument road (CheckInterfaceVisible), and unlisted names, which
// are reported without touching the file system.
#include "sdk/engine/request_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "bank_fixture.h"

namespace {

using qvtest::qvcom_entry::kComm;

// Runs request definitions from their text to the packets sent and checks both ends: the return
// code with its error text, and the packets the QVCom double recorded. A typical flow test lists a
// definition, scripts the host's replies by transaction code, runs the flow and compares the
// result with a golden text. The list, the digests and the field tables are globals, so they must
// be filled before the run. The version table needs none of this and calls CheckDefinitionVersion
// directly.
TEST(DefinitionVersionTest, PartsCompareAsNumbers) {
  struct Case {
    std::string required, module;
    bool accepted;
    std::string error;
  };
  // A blank requirement is met by 1.0. Text order would get 3.1.9 against 3.1.10 and 10.0 against
  // 9.9 wrong, because 1 sorts before 9. A version that is too new is refused without a text, a
  // differing number of parts with SDKN009. 3..1 matches 3.1, so the empty part does not count.
  const Case cases[] = {
      {"", "1.0", true, ""},
      {"   ", "1.0", true, ""},
      {"3.1.9", "3.1.10", true, ""},
      {"3.1.10", "3.1.9", false, ""},
      {"3.1", "3.1.0", false, "SDKN009"},
      {"3..1", "3.1", true, ""},
      {"3.1.0", "3.1.0", true, ""},
      {"10.0", "9.9", false, ""},
  };
  for (const Case& c : cases) {
    QVString error;
    EXPECT_EQ(CheckDefinitionVersion(c.required, c.module, error), c.accepted)
        << c.required << " / " << c.module;
    EXPECT_EQ(error, c.error) << c.required << " / " << c.module;
  }
}

class RequestFlowTest : public flow_test::BankFixture {
 protected:
  // A listed definition of the given text under name.
  void List(const std::string& name, const std::string& text) {
    Store("DCCFGFILE/" + name + ".XML", text);
    g_propDefinitionFiles.Set(name, propDir_ + "DCCFGFILE\\" + name + ".XML");
    // The digest is taken from the same text as the file; a definition stored with other text
    // would not fit its entry.
    g_propDefinitionDigests.Set(name, flow_test::DigestText(text));
  }
};

TEST_F(RequestFlowTest, AnUnlistedNameIsNotAPath) {
  QVIniPlus request, output;
  QVString error;
  EXPECT_EQ(RunRequestFlow(environment_, "../../etc/passwd", request, output, error, true), -3);
  EXPECT_EQ(error, "[XmlParser]../../etc/passwd not Exists.");
}

TEST_F(RequestFlowTest, ANewerRequiredVersionIsRefusedWithTheVersion) {
  TBaseInfo().SetVersion("5.1.0");
  List("DCNEWER", "<REQUEST><PRID>X</PRID><QVSDK_VERSION>5.10.0</QVSDK_VERSION></REQUEST>");
  QVIniPlus request, output;
  QVString error;
  EXPECT_EQ(RunRequestFlow(environment_, "DCNEWER", request, output, error, true), -3);
  // The comparison alone gives no text for a version that is too new, so this message comes from
  // the flow.
  EXPECT_EQ(error, "SDKN008  ;5.10.0");
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(RequestFlowTest, AMergedNextRequestLaysTheOutputRecordOverTheRequestRecord) {
  List("DCFIRST",
       "<REQUEST><PRID>NTFIRST</PRID><NEXT_REQUEST><FUNNAM>DCSECOND</FUNNAM>"
       "<INPUT_DATA_TYPE>output</INPUT_DATA_TYPE>"
       "<INTERFACE_MAP>NEXTX=REQX,OUTZ ;SKIPPED=REQX</INTERFACE_MAP></NEXT_REQUEST>"
       "<INTERFACEDEF_IN><INTERFACE><ITFNAM>REQX</ITFNAM><ITFCID>REQX</ITFCID></INTERFACE>"
       "</INTERFACEDEF_IN><INTERFACEDEF_OUT><INTERFACE><ITFNAM>OUTZ</ITFNAM><ITFCID>OUTZ</ITFCID>"
       "<VISIBLE>Y</VISIBLE></INTERFACE></INTERFACEDEF_OUT></REQUEST>");
  List("DCSECOND",
       "<REQUEST><INSIDE_REQUEST>Y</INSIDE_REQUEST><PRID>NTSECOND</PRID><INTERFACEDEF_IN>"
       "<INTERFACE><ITFNAM>NEXTX</ITFNAM><ITFCID>NEXTX</ITFCID></INTERFACE></INTERFACEDEF_IN>"
       "</REQUEST>");
  auto fields = std::make_shared<TIni>();
  fields->WriteProperty("REQX", "A", "A&10C");
  // Only A is defined for NEXTX, yet the B and C that the merge brings in are sent too.
  fields->WriteProperty("NEXTX", "A", "A&10C");
  g_mapFlddef.Insert(propDir_ + "SVRFLDDEF.INI", fields);
  com_.On(kComm, "NTFIRST").Reply("[OUTZ]\r\nB=out ;C=3\r\nB=second\r\n");
  com_.On(kComm, "NTSECOND").Reply("[ANY]\r\nX=1\r\n");
  QVIniPlus request, output;
  request.PutField("REQX", "A", "1", 0);
  request.PutField("REQX", "B", "in", 0);
  QVString error;
  EXPECT_EQ(RunRequestFlow(environment_, "DCFIRST", request, output, error, true), 0) << error;
  // Packet 0 is NTFIRST's. REQX gives A=1 and B=in, then the first OUTZ record replaces B with out
  // and adds C=3. The second OUTZ record and SKIPPED, which DCSECOND does not declare, stay out.
  EXPECT_EQ(Sent()[1], "[NEXTX]\r\nA=1 ;B=out ;C=3\r\n");
  EXPECT_EQ(output.ToString(), "");  // the last link declares no output interface
}

TEST_F(RequestFlowTest, TheFixedArgumentRoadReturnsTheVisibleInterfaceAsATable) {
  com_.On(kComm, "NTQRYTRS").Reply("[NTQRYTRSZ]\r\nAMT=1 ;HSTSEQ=9\r\nAMT=2\r\n");
  char* result = nullptr;
  int length = -1;
  char message[256] = {};
  EXPECT_EQ(
      CheckInterfaceVisible(environment_, "DCQRYTRS", "ACCNBR=755912345610601 ;BGNDAT=20240101",
                            nullptr, &result, &length, message),
      0)
      << message;
  ASSERT_NE(result, nullptr);
  // HSTSEQ is in the reply but not in the table. The text is read by its length, without counting
  // on a closing zero.
  EXPECT_EQ(std::string(result, length), "AMT=1\r\nAMT=2\r\n");
  // The buffer belongs to the caller, who frees it with delete[].
  delete[] result;

  // A refusal's text is copied, cut to the buffer; the result buffer is left alone.
  result = nullptr;
  // Uncut, the message would have 11 + 400 + 12 = 423 characters, more than the 256 of the buffer.
  const std::string longName(400, 'N');
  EXPECT_EQ(
      CheckInterfaceVisible(environment_, longName, nullptr, nullptr, &result, &length, message),
      -3);
  EXPECT_EQ(result, nullptr);
  EXPECT_LT(std::string(message).size(), 256u);
  EXPECT_EQ(std::string(message).rfind("[XmlParser]NNN", 0), 0u);
}

TEST_F(RequestFlowTest, TheFixedArgumentRoadBuildsEveryInputSection) {
  // ONE is declared before MANY, but the packet expected below has MANY first.
  List("DCFIXED",
       "<REQUEST><PRID>NTFIXED</PRID><INTERFACEDEF_IN>"
       "<INTERFACE><ITFNAM>ONE</ITFNAM><ITFCID>ONE</ITFCID><ISSING> S </ISSING></INTERFACE>"
       "<INTERFACE><ITFNAM>MANY</ITFNAM><ITFCID>MANY</ITFCID></INTERFACE>"
       "</INTERFACEDEF_IN></REQUEST>");
  auto fields = std::make_shared<TIni>();
  fields->WriteProperty("ONE", "A", "A&10C");
  fields->WriteProperty("MANY", "A", "A&10C");
  g_mapFlddef.Insert(propDir_ + "SVRFLDDEF.INI", fields);
  com_.On(kComm, "NTFIXED").Reply("[R]\r\nA=1\r\n");
  char* result = nullptr;
  int length = -1;
  char message[256] = {};
  EXPECT_EQ(
      CheckInterfaceVisible(environment_, "DCFIXED", nullptr, nullptr, &result, &length, message),
      0)
      << message;
  EXPECT_EQ(result, nullptr);  // no visible output interface
  // ONE held one empty record, MANY none: both were built from their (empty) defaults.
  EXPECT_EQ(Sent(), std::vector<std::string>{"[MANY]\r\n\r\n[ONE]\r\n\r\n"});
}

}  // namespace
