// XmlComm's road: parse, data type, flow engine, registry, DefaultBusiness, the response's INFO
// record and its three layouts; the fixed-argument path by name; failures without a response.
#include "sdk/dispatch/xml_comm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dispatch_fixture.h"
#include "sdk/dispatch/default_business.h"
#include "sdk/dispatch/legacy_functions.h"
#include "sdk/dispatch/message_buffer.h"
#include "sdk/dispatch/request_flow_engine.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/result_buffer.h"

namespace {

using dispatch_test::Packet;
using dispatch_test::RunXmlComm;
using qvtest::qvcom_entry::kComm;

// The prolog expected when Packet is called without an encoding; a test that passes one spells out
// its own prolog.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>";

// A manager that echoes the request's IN section into OUT and writes an INFO field of its own.
class EchoMgr : public BaseBusiness {
 public:
  // One manager serves two names, separated by " ;", and Execute tells them apart by the name it
  // is given.
  QVString FunctionList() const override { return "Echo ;Refuse"; }
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override {
    // Refuse returns before it writes to the response, so its tests look only at what becomes of
    // the return code and the error text.
    if (name == "Refuse") {
      error = errorText;
      return -3;
    }
    response.PutField("OUT", "A", request.GetField("IN", "A", 0), 0);
    // OWN is written in order to be lost: the package layout test compares the entire response,
    // and OWN has no place in it.
    response.PutField("INFO", "OWN", "1", 0);
    return 0;
  }
  // Public so that a test can change it through echo_. The default is a message code, which the
  // tests can give a translation; a text that is no code, such as 300 times 'x', reaches ERRMSG as
  // it is.
  std::string errorText = "SDK0999";
};

class XmlCommTest : public dispatch_test::DispatchFixture {
 protected:
  // The raw pointer has to be taken before the move, which leaves the local unique_ptr null. The
  // manager belongs to the registry from then on, so echo_ is good only while the registry keeps
  // it. The size is read after the registration, so that the baseline already counts Echo and
  // Refuse.
  XmlCommTest() {
    auto echo = std::make_unique<EchoMgr>();
    echo_ = echo.get();
    RegisterBusiness(std::move(echo));
    registered_ = BusinessRegistrySize();
  }
  EchoMgr* echo_ = nullptr;
  // The names of the module's managers and of the echo manager.
  size_t registered_ = 0;
};

// The whole text is compared, which also pins the order of the INFO fields: DATTYP, ERRMSG,
// FUNNAM, LGNNAM, RETCOD.
TEST_F(XmlCommTest, ARegisteredManagerAnswersInThePackageLayout) {
  const auto outcome = RunXmlComm(Packet("Echo", "2", "<IN><A>42</A></IN>"));
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "");
  // INFO repeats the request's fields and adds RETCOD and ERRMSG; the manager's INFO is replaced.
  EXPECT_EQ(outcome.response,
            std::string(kDeclaration) +
                "<ZRTSDKPGK><INFO><DATTYP>2</DATTYP><ERRMSG></ERRMSG><FUNNAM>Echo</FUNNAM>"
                "<LGNNAM>ALICE</LGNNAM><RETCOD>0</RETCOD></INFO><OUT><A>42</A></OUT></ZRTSDKPGK>");
  // A registered manager answers inside the module, without any request to the host.
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

// Two results must be kept apart: XmlComm itself returns 0 because it produced a response, while
// the manager's -3 appears in RETCOD. The added message turns the bare code SDK0999 into "SDK0999:
// refused".
TEST_F(XmlCommTest, AManagerFailureTravelsInRetcodAndTheTranslatedErrmsg) {
  layer_->AddMessage("SDK0999", "refused");
  const auto outcome = RunXmlComm(Packet("Refuse", "2"));
  EXPECT_EQ(outcome.result, 0);
  EXPECT_NE(outcome.response.find("<ERRMSG>SDK0999: refused</ERRMSG>"), std::string::npos);
  EXPECT_NE(outcome.response.find("<RETCOD>-3</RETCOD>"), std::string::npos);
}

TEST_F(XmlCommTest, ALongErrorTextReachesErrmsgWholeAndTheBufferCut) {
  echo_->errorText = std::string(300, 'x');
  char* result = nullptr;
  int length = 0;
  // The array is 8 bytes longer than the interface's buffer and filled with '#', so a write past
  // the end shows up as a changed guard byte.
  char message[kMessageBufferSize + 8];
  std::memset(message, '#', sizeof message);
  ASSERT_EQ(XmlCommImpl(Packet("Refuse", "2").c_str(), &result, &length, message), 0);
  // The response is copied by its returned length before the buffer is released; the caller owns
  // that buffer and frees it with delete[].
  const std::string response(result, static_cast<size_t>(length));
  delete[] result;
  EXPECT_NE(response.find("<ERRMSG>" + std::string(300, 'x') + "</ERRMSG>"), std::string::npos);
  // Of the 300 characters, 255 fit in front of the terminating zero, although ERRMSG above carries
  // the text whole.
  EXPECT_EQ(std::string(message), std::string(255, 'x'));
  EXPECT_EQ(message[kMessageBufferSize], '#');
}

// The certificate mark is compared with regard to case: "S" selects COMM_MODE_CERT, while "s" and
// a definition without a mark both give COMM_MODE_NORMAL.
TEST_F(XmlCommTest, TheDefaultBusinessCallsTheHostInTheModeOfTheDefinitionRow) {
  DefineWithCertificate("NTCERTOP", "S");
  DefineWithCertificate("NTPLAIN", "s");
  Define("NTNOCERT");
  com_.On(kComm).Always().Reply("[REPLYZ]\r\nV=1\r\n");

  struct Case {
    const char* name;
    int mode;
  };
  for (const Case& c : {Case{"NTCERTOP", COMM_MODE_CERT}, Case{"NTPLAIN", COMM_MODE_NORMAL},
                        Case{"NTNOCERT", COMM_MODE_NORMAL}}) {
    SCOPED_TRACE(c.name);
    // Requests recorded in the previous round must go, or the count of exactly one below would
    // fail from the second round on. The reply is then set up again.
    com_.Reset();
    com_.On(kComm).Always().Reply("[REPLYZ]\r\nV=1\r\n");
    const auto outcome = RunXmlComm(Packet(c.name, "2", "<REQX><F>1</F></REQX>"));
    EXPECT_EQ(outcome.result, 0);
    ASSERT_EQ(com_.Requests(kComm).size(), 1u);
    EXPECT_EQ(com_.Requests(kComm)[0].mode, c.mode);
    // The host gets the packet as sections of "NAME=value" fields joined by " ;", with INFO first.
    // RETCOD and ERRMSG are not in it, since they belong to the response.
    EXPECT_EQ(com_.Requests(kComm)[0].text, "[INFO]\r\nDATTYP=2 ;FUNNAM=" + std::string(c.name) +
                                                " ;LGNNAM=ALICE\r\n[REQX]\r\nF=1\r\n");
    EXPECT_NE(outcome.response.find("<RETCOD>0</RETCOD></INFO><REPLYZ><V>1</V></REPLYZ>"),
              std::string::npos);
  }
  // The unregistered names did not grow the registry.
  EXPECT_EQ(BusinessRegistrySize(), registered_);
  // Buffers handed out by the host side must be given back after each call; a count above 0 would
  // mean a leak.
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

// NTUNDEFD has no definition, yet with this application name the request goes to the host in
// normal mode. The next test sends the same name without SetAppName and gets -3.
TEST_F(XmlCommTest, TheFullClientSkipsTheDefinitionLookUp) {
  TBaseInfo().SetAppName("QuayView");
  com_.On(kComm).Always().Reply("[REPLYZ]\r\nV=1\r\n");
  const auto outcome = RunXmlComm(Packet("NTUNDEFD", "2"));
  EXPECT_NE(outcome.response.find("<RETCOD>0</RETCOD>"), std::string::npos);
  ASSERT_EQ(com_.Requests(kComm).size(), 1u);
  EXPECT_EQ(com_.Requests(kComm)[0].mode, COMM_MODE_NORMAL);
}

TEST_F(XmlCommTest, AnUndefinedNameIsAnsweredWithoutAHostCall) {
  const auto outcome = RunXmlComm(Packet("NTUNDEFD", "2"));
  EXPECT_EQ(outcome.result, 0);
  EXPECT_NE(outcome.response.find("<ERRMSG>QVCN041: The request is not defined</ERRMSG>"),
            std::string::npos);
  EXPECT_NE(outcome.response.find("<RETCOD>-3</RETCOD>"), std::string::npos);
  EXPECT_TRUE(com_.Requests(kComm).empty());
  EXPECT_EQ(FindBusiness("NTUNDEFD"), nullptr);
  EXPECT_EQ(BusinessRegistrySize(), registered_);
}

// The two failures carry different codes: a definition that cannot be read gives -9 with a
// catalogue text, and a failed host call gives -1 with the host's own text unchanged.
TEST_F(XmlCommTest, AFailedDefinitionLookUpAndAFailedHostCall) {
  definitions_.failing["NTBROKEN"] = true;
  const auto broken = RunXmlComm(Packet("NTBROKEN", "2"));
  EXPECT_NE(broken.response.find("<ERRMSG>QVCN040: The request definition cannot be read"
                                 "</ERRMSG>"),
            std::string::npos);
  EXPECT_NE(broken.response.find("<RETCOD>-9</RETCOD>"), std::string::npos);

  // The name has to be defined here, otherwise the request would end at the definition look-up and
  // never reach the failing host.
  Define("NTDOWN");
  com_.On(kComm, "NTDOWN").Fail("host unreachable");
  const auto down = RunXmlComm(Packet("NTDOWN", "2"));
  EXPECT_EQ(down.result, 0);
  EXPECT_NE(down.response.find("<ERRMSG>host unreachable</ERRMSG>"), std::string::npos);
  EXPECT_NE(down.response.find("<RETCOD>-1</RETCOD>"), std::string::npos);
}

// A flow engine that serves one name.
class OneFlowEngine : public RequestFlowEngine {
 public:
  // Echo is also a name of the registered manager, so both could answer and the test can see which
  // one is asked first.
  bool EnsureDefinitionFile(const QVString& name) override { return name == "Echo"; }
  int RunRequestFlow(const QVString& name, QVIniPlus&, QVIniPlus& response, QVString&,
                     bool outerRequest) override {
    // The flag is written into the answer, so the test can check that a request from XmlComm runs
    // as an outer one.
    response.PutField("FLOW", "NAME", name + (outerRequest ? "/outer" : "/inner"), 0);
    return 0;
  }
  void ClearFlowCaches() override {}
};

TEST_F(XmlCommTest, AFlowFileWinsOverARegisteredManager) {
  OneFlowEngine engine;
  // The engine is a local object, so the previous one is put back right after the call, before any
  // expectation and before the object dies.
  RequestFlowEngine* previous = SetRequestFlowEngine(&engine);
  const auto outcome = RunXmlComm(Packet("Echo", "2", "<IN><A>42</A></IN>"));
  SetRequestFlowEngine(previous);
  EXPECT_NE(outcome.response.find("<FLOW><NAME>Echo/outer</NAME></FLOW>"), std::string::npos);
  EXPECT_EQ(outcome.response.find("<OUT>"), std::string::npos);
}

// Fixed-argument bodies for the layouts of data types "0" and "1".
int AccountBody(LegacyCall& call) {
  char* buffer = nullptr;
  // The argument is appended so that the test can see what reached the body: a SUMMARY with ACC
  // 755 arrives as "ACC=755" and comes back as "IN=ACC=755".
  call.resultLength = NewResultBuffer(buffer, "ACCNBR=755 ;BALANC=1.00 ;IN=" + call.argument);
  call.resultPointer = buffer;
  // A message written along with return value 0 is still passed on: the tests expect "note" in
  // ERRMSG beside RETCOD 0.
  std::strcpy(call.message, "note");
  return 0;
}
// The result goes into the caller's array here, not into a new buffer. The length leaves out the
// terminating zero: two lines of 16 bytes make 32.
int ModesBody(LegacyCall& call) {
  const std::string table = "MODE=1 ;NAME=A\r\nMODE=2 ;NAME=B\r\n";
  std::strcpy(call.resultArray, table.c_str());
  call.resultLength = static_cast<int>(table.size());
  return 0;
}

class LegacyXmlCommTest : public XmlCommTest {
 protected:
  // SetLegacyBody returns the body it replaces. Both are kept and put back by the destructor, so
  // the test bodies do not outlive the test.
  LegacyXmlCommTest()
      : account_(SetLegacyBody("GetAccInfo", &AccountBody)),
        modes_(SetLegacyBody("ListMode", &ModesBody)) {}
  ~LegacyXmlCommTest() override {
    SetLegacyBody("GetAccInfo", account_);
    SetLegacyBody("ListMode", modes_);
  }

 private:
  LegacyBody account_;
  LegacyBody modes_;
};

// The account's one line becomes fields of SUMMARY, and the two lines of modes become two RECORDs
// under DETAIL. In "IN=ACC=755" the first equals sign ends the name, so the value is "ACC=755".
TEST_F(LegacyXmlCommTest, DataTypeOneWritesSummaryFieldsAndDetailRecords) {
  const auto account = RunXmlComm(Packet("GetAccInfo", "1", "<SUMMARY><ACC>755</ACC></SUMMARY>"));
  EXPECT_EQ(account.result, 0);
  EXPECT_EQ(account.response,
            std::string(kDeclaration) +
                "<RESPONSE><INFO><DATTYP>1</DATTYP><ERRMSG>note</ERRMSG><FUNNAM>GetAccInfo"
                "</FUNNAM><LGNNAM>ALICE</LGNNAM><RETCOD>0</RETCOD></INFO><SUMMARY><ACCNBR>755"
                "</ACCNBR><BALANC>1.00</BALANC><IN>ACC=755</IN></SUMMARY></RESPONSE>");

  const auto modes = RunXmlComm(Packet("ListMode", "1"));
  EXPECT_EQ(modes.response,
            std::string(kDeclaration) +
                "<RESPONSE><INFO><DATTYP>1</DATTYP><ERRMSG></ERRMSG><FUNNAM>ListMode</FUNNAM>"
                "<LGNNAM>ALICE</LGNNAM><RETCOD>0</RETCOD></INFO><DETAIL><RECORD><MODE>1</MODE>"
                "<NAME>A</NAME></RECORD><RECORD><MODE>2</MODE><NAME>B</NAME></RECORD></DETAIL>"
                "</RESPONSE>");
}

// The same bodies as for data type "1", but their text is not split into fields. The table stands
// in a CDATA section with its line ends, the last one included.
TEST_F(LegacyXmlCommTest, DataTypeZeroWritesRecordTexts) {
  const auto modes = RunXmlComm(Packet("ListMode", "0"));
  EXPECT_EQ(modes.response,
            std::string(kDeclaration) +
                "<RESPONSE><INFO><DATTYP>0</DATTYP><ERRMSG></ERRMSG><FUNNAM>ListMode</FUNNAM>"
                "<LGNNAM>ALICE</LGNNAM><RETCOD>0</RETCOD></INFO><DETAIL>"
                "<![CDATA[MODE=1 ;NAME=A\r\nMODE=2 ;NAME=B\r\n]]></DETAIL></RESPONSE>");
  const auto account = RunXmlComm(Packet("GetAccInfo", "0", "<SUMMARY><ACC>755</ACC></SUMMARY>"));
  EXPECT_EQ(account.response,
            std::string(kDeclaration) +
                "<RESPONSE><INFO><DATTYP>0</DATTYP><ERRMSG>note</ERRMSG><FUNNAM>GetAccInfo"
                "</FUNNAM><LGNNAM>ALICE</LGNNAM><RETCOD>0</RETCOD></INFO><SUMMARY>"
                "ACCNBR=755 ;BALANC=1.00 ;IN=ACC=755</SUMMARY></RESPONSE>");
}

// Names must match exactly, so a different case or a leading blank makes a name unknown. Login is
// a known name without a body and gets a message of its own, with the same RETCOD -9.
TEST_F(LegacyXmlCommTest, UnknownAndUnservedFixedArgumentNames) {
  for (const std::string name : {"getaccinfo", " GetAccInfo", "NoSuchFunction"}) {
    SCOPED_TRACE(name);
    const auto outcome = RunXmlComm(Packet(name, "1"));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_NE(outcome.response.find("<ERRMSG>SDK0039: Unknown function</ERRMSG>"),
              std::string::npos);
    EXPECT_NE(outcome.response.find("<RETCOD>-9</RETCOD>"), std::string::npos);
  }
  const auto login = RunXmlComm(Packet("Login", "1"));
  EXPECT_NE(login.response.find("<ERRMSG>" + LegacyNotServedMessage() + "</ERRMSG>"),
            std::string::npos);
  EXPECT_NE(login.response.find("<RETCOD>-9</RETCOD>"), std::string::npos);
}

// An unclosed document, an empty text and a data type other than those used above. The last packet
// names a registered manager, so its data type alone causes the failure.
TEST_F(XmlCommTest, APacketThatCannotBeReadGivesNoResponse) {
  for (const std::string& text :
       {std::string("<ZRTSDKPGK><INFO>"), std::string(""), Packet("Echo", "3")}) {
    SCOPED_TRACE(text);
    const auto outcome = RunXmlComm(text);
    EXPECT_EQ(outcome.result, -9);
    EXPECT_FALSE(outcome.responseReturned);
    EXPECT_FALSE(outcome.message.empty());
  }
}

// The interface writes the result pointer and length only on success: a failed call leaves the
// caller's variables as they were, whatever they held.
TEST_F(XmlCommTest, AFailedCallLeavesTheResultPointerAndLengthUntouched) {
  char sentinel[] = "the caller's own";
  for (const std::string& text : {std::string("<ZRTSDKPGK><INFO>"), Packet("Echo", "3")}) {
    SCOPED_TRACE(text);
    char* result = sentinel;
    int length = 1234;
    char message[kMessageBufferSize] = {};
    EXPECT_EQ(XmlCommImpl(text.c_str(), &result, &length, message), -9);
    EXPECT_EQ(result, sentinel);
    EXPECT_EQ(length, 1234);
  }
  char* result = sentinel;
  char message[kMessageBufferSize] = {};
  // The packet is good this time; the null length pointer makes the call fail, and the result
  // pointer must stay untouched here too.
  EXPECT_EQ(XmlCommImpl(Packet("Echo", "2").c_str(), &result, nullptr, message), -9);
  EXPECT_EQ(result, sentinel);
}

TEST_F(XmlCommTest, TheResponseFollowsTheRequestsEncoding) {
  const auto utf8 = RunXmlComm(Packet("Echo", "2", "<IN><A>1</A></IN>", "UTF-8"));
  // rfind with position 0 matches at the very start only, so this tests that the response begins
  // with the declaration.
  EXPECT_EQ(utf8.response.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  const auto big5 = RunXmlComm(Packet("Echo", "2", "<IN><A>1</A></IN>", "BIG5"));
  EXPECT_EQ(big5.response.rfind("<?xml version=\"1.0\" encoding=\"BIG5\"?>", 0), 0u);
}

TEST(MessageBufferTest, ALongTextIsCutOnACharacterBoundary) {
  char buffer[kMessageBufferSize];
  // 254 ASCII bytes, then a double-byte character that would end past byte 255.
  const std::string text = std::string(254, 'a') + "\xB4\xED" + "tail";
  // The lead byte would land at index 254 and its trail byte at 255, the place of the terminating
  // zero. The character is therefore dropped whole and 254 bytes are copied.
  EXPECT_EQ(CopyToMessageBuffer(buffer, text), 254u);
  EXPECT_EQ(std::string(buffer), std::string(254, 'a'));
  // Reusing the buffer shows that a shorter text is terminated properly and nothing of the 254
  // letters shows behind it.
  EXPECT_EQ(CopyToMessageBuffer(buffer, "short"), 5u);
  EXPECT_STREQ(buffer, "short");
  EXPECT_EQ(CopyToMessageBuffer(nullptr, "x"), 0u);
}

}  // namespace
