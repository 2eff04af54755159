// TQVCom's host calls: the records sent, the refusals before sending, the reply completion from
// the field definitions, the binary-safe calls. One suite on both back ends (the QVCom double,
// and the built libQVCom.so against the simulated host, qvcom_back_end.h); the cases after it
// see what only the double shows (the exact record text and flags handed to the library, the
// speed it reports, replies scripted byte for byte) and run on the double alone.
#include <gtest/gtest.h>

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/qv_string.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvcom_back_end_test.h"
#include "qvcom_test_environment.h"
#include "qvplatform/literal_text.h"

namespace {

using namespace std::string_literals;
using qvtest::kTextCallCode;
using qvtest::RecordSections;
using qvtest::qvcom_entry::kCofaceCom;
using qvtest::qvcom_entry::kComm;

// The message of the TException that call raises; empty when it raises none.
template <typename Call>
std::string Raised(Call&& call) {
  try {
    // Only TException is caught; an exception of another type leaves this helper and fails the
    // test.
    call();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  // A TException with an empty text would look the same as no exception, so a refusal is proved by
  // comparing with a text that is not empty.
  return std::string();
}

class QvComHostCallsTest : public qvtest::QvComBackEndTest {};
INSTANTIATE_TEST_SUITE_P(BackEnds, QvComHostCallsTest, qvtest::kQvComBackEnds, qvtest::BackEndName);

TEST_P(QvComHostCallsTest, CommSendsTheRecordsAndReadsTheReply) {
  host().AnswerRecords("NTQACINF", {{"NTQACINFZ", {{{"ACCNBR", "123"}, {"CCYNBR", "10"}}}}});
  QVIniPlus request;
  request.PutField("NTQACINFX", "BBKNBR", "75", 0);
  request.PutField("NTQACINFX", "ACCNBR", "123", 0);
  QVIniPlus response;
  com().Comm(2002, "NTQACINF", request, response);

  const auto sent = host().ReceivedCalls("NTQACINF");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 2002);
  EXPECT_EQ(sent[0].sections,
            (RecordSections{{"NTQACINFX", {{{"ACCNBR", "123"}, {"BBKNBR", "75"}}}}}));
  // Trimmed so that a blank next to the field separator does not count as a difference in the
  // value.
  EXPECT_EQ(StrUtil::Trim(response.GetField("NTQACINFZ", "ACCNBR", 0)), "123");
  EXPECT_EQ(response.GetField("NTQACINFZ", "CCYNBR", 0), "10");
  EXPECT_EQ(host().OpenBuffers(), 0);
}

TEST_P(QvComHostCallsTest, TIniPlusRequestAndReplyTravelTheSameWay) {
  host().AnswerRecords("NTUSRLGN", {{"NTUSRLGNZ", {{{"USRNBR", "7"}}}}});
  TIniPlus request;
  request.PutField("NTUSRLGNX", "LGNNAM", "ALICE", 0);
  TIniPlus response;
  com().Comm(2001, "NTUSRLGN", request, response, true);
  const auto sent = host().ReceivedCalls("NTUSRLGN");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sections, (RecordSections{{"NTUSRLGNX", {{{"LGNNAM", "ALICE"}}}}}));
  EXPECT_EQ(StrUtil::Trim(response.GetField("NTUSRLGNZ", "USRNBR", 0)), "7");
}

TEST_P(QvComHostCallsTest, RequestValuesThatWouldChangeTheTransactionAreRefusedBeforeSending) {
  const std::string illegal = platform::Cp936(u8"请求消息包含非法字符:");
  const std::string separator = platform::Cp936(u8"请求消息字段值包含分隔符或换行标记:");
  // The first three values fail on a byte: 0x7F, a lone 0xB0 and 0x01, and the message ends with
  // the value itself. The next three hold " ;" or a <+N.../> or <+R.../> mark, and the message
  // ends with section and field name instead. Tab, CR LF, form feed and a semicolon with no blank
  // before it pass, as does the complete pair B0 A1.
  const struct {
    std::string value;
    std::string message;  // empty: sent
  } cases[] = {
      {"ab\x7F", illegal + "ab\x7F"},
      {"ab\xB0", illegal + "ab\xB0"},  // a GBK lead byte ends the value
      {"x\x01y", illegal + "x\x01y"},
      {"1 ;TRSAMT=99999", separator + "NTPAYX.PAYNAM"},
      {"a<+Nx7Ytsc/>b", separator + "NTPAYX.PAYNAM"},
      {"a<+Rx7Ytsc/>b", separator + "NTPAYX.PAYNAM"},
      {"a\tb\r\nc\fd;e", ""},
      {"\xB0\xA1 ok", ""},  // a whole GBK character
  };
  host().AnswerRecords("NTPAY", {{"NTPAYZ", {{{"OK", "1"}}}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The cases share one host whose record of calls keeps growing, so each case counts only the
    // calls added since this point.
    const size_t before = host().ReceivedCalls("NTPAY").size();
    QVIniPlus request;
    request.PutField("NTPAYX", "PAYNAM", c.value, 0);
    QVIniPlus response;
    // A marker from before the call: if it is still there after a refusal, the response was not
    // touched.
    response.PutField("OLD", "A", "1", 0);
    const std::string message = Raised([&] { com().Comm(2002, "NTPAY", request, response); });
    EXPECT_EQ(message, c.message);
    // A refused value must add no call at all; raising an error after sending would be too late,
    // because the host would already have acted on it.
    EXPECT_EQ(host().ReceivedCalls("NTPAY").size() - before, c.message.empty() ? 1u : 0u);
    if (!c.message.empty()) {
      EXPECT_EQ(response.GetField("OLD", "A", 0), "1");
    }
  }
}

TEST_P(QvComHostCallsTest, ALibraryFailureRaisesItsTextAndLeavesTheResponse) {
  host().Refuse("NTQACINF", "no such account");
  QVIniPlus request;
  request.PutField("NTQACINFX", "ACCNBR", "1", 0);
  QVIniPlus response;
  // The same marker technique, this time for a request that does reach the library and is refused
  // there.
  response.PutField("OLD", "A", "1", 0);
  EXPECT_EQ(Raised([&] { com().Comm(2002, "NTQACINF", request, response); }), "no such account");
  EXPECT_EQ(response.GetField("OLD", "A", 0), "1");
}

TEST_P(QvComHostCallsTest, DispAllFieldAddsTheDefinedFieldsTheReplyLacks) {
  host().env().SetDispAllField("true");
  // BALAMT is defined for the section but missing from the scripted reply, so it is the one field
  // that completion has to add.
  host().env().WriteDefinitions("FLDDEF.INI", "[NTQACINFZ]\r\nACCNBR=1\r\nBALAMT=2\r\n");
  host().AnswerRecords("NTQACINF", {{"NTQACINFZ", {{{"ACCNBR", "123"}}}}});
  QVString text;
  // This overload takes and returns whole record texts, so the reply is parsed below before its
  // fields can be checked.
  com().Comm(2002, "NTQACINF", "[NTQACINFX]\r\nACCNBR=1 ;\r\n", text, false);
  QVIniPlus response;
  response.Parse(text);
  EXPECT_EQ(StrUtil::Trim(response.GetField("NTQACINFZ", "ACCNBR", 0)), "123");
  const QVProperty record = response.GetProperty("NTQACINFZ", 0);
  // Counting first tells an added empty field from an absent one, and at() on the next line would
  // throw if the field were absent.
  ASSERT_EQ(record.count("BALAMT"), 1u) << text;
  EXPECT_EQ(record.at("BALAMT"), "");
}

TEST_P(QvComHostCallsTest, CofaceComSendsThePrefixInFrontOfTheRecords) {
  host().AnswerRecords("NTCOFACE", {{"NTCOFACEZ", {{{"OK", "Y"}}}}});
  QVIniPlus request;
  request.PutField("NTCOFACEX", "A", "1", 0);
  QVIniPlus response;
  com().CofaceCom(2002, "NTCOFACE", request, "PREFIX", response);
  EXPECT_EQ(response.GetField("NTCOFACEZ", "OK", 0), "Y");

  TIniPlus plainRequest;
  plainRequest.PutField("NTCOFACEX", "A", "2", 0);
  TIniPlus plainResponse;
  com().CofaceCom(2002, "NTCOFACE", plainRequest, "P2", plainResponse);
  EXPECT_EQ(plainResponse.GetField("NTCOFACEZ", "OK", 0), "Y");

  // Both overloads were called, so the two records are expected in call order, the packet form
  // first and the TIniPlus form second.
  const auto sent = host().ReceivedCalls("NTCOFACE");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].prefix, "PREFIX");
  EXPECT_EQ(sent[0].sections, (RecordSections{{"NTCOFACEX", {{{"A", "1"}}}}}));
  EXPECT_EQ(sent[1].prefix, "P2");
  EXPECT_EQ(sent[1].sections, (RecordSections{{"NTCOFACEX", {{{"A", "2"}}}}}));
}

TEST_P(QvComHostCallsTest, CommStringAndComKeepZeroBytes) {
  // Four bytes ending in a zero: a result measured as a C string would come back as "a" alone.
  const std::string bytes = "a\0b\0"s;
  host().AnswerText("NTFILE", bytes);
  // The old content shows that the result is replaced and not appended to.
  std::string result = "old";
  EXPECT_TRUE(com().CommString(kTextCallCode, "NTFILE", "REQ", result));
  EXPECT_EQ(result, bytes);
  EXPECT_EQ(host().ReceivedTexts("NTFILE"), std::vector<std::string>{"REQ"});

  host().AnswerText("NTBIN", "\0\x01\x02"s);
  std::string reply;
  // Here the request holds a zero byte as well, so both directions are checked for their full
  // length.
  com().Com(kTextCallCode, "NTBIN", "x\0y"s, reply);
  EXPECT_EQ(reply, "\0\x01\x02"s);
  EXPECT_EQ(host().ReceivedTexts("NTBIN"), std::vector<std::string>{"x\0y"s});
  EXPECT_EQ(host().OpenBuffers(), 0);
}

TEST_P(QvComHostCallsTest, CommStringFailureRaisesAndClearsTheResult) {
  host().Refuse("NTX", "host says no");
  std::string result = "old";
  EXPECT_EQ(Raised([&] { com().CommString(kTextCallCode, "NTX", "REQ", result); }), "host says no");
  // Unlike Comm, which leaves the response alone on a failure, CommString empties its result, so a
  // caller cannot take old content for a reply.
  EXPECT_EQ(result, "");
}

// ---- The double alone: what the binding hands the library, byte for byte ----

class QvComHostCallsOnTheDoubleTest : public qvtest::QvComFixture {
 protected:
  // Members of the base class are built before this one, so env_ can already supply the module
  // here.
  TQVCom com{env_.module()};
};

TEST_F(QvComHostCallsOnTheDoubleTest, CommHandsTheLibraryTheRecordTextModeAndFlag) {
  com_.On(kComm, "NTQACINF").Reply("[NTQACINFZ]\r\nACCNBR=123 ;CCYNBR=10\r\n");
  QVIniPlus request;
  request.PutField("NTQACINFX", "BBKNBR", "75", 0);
  request.PutField("NTQACINFX", "ACCNBR", "123", 0);
  QVIniPlus response;
  com.Comm(2002, "NTQACINF", request, response);

  com_.On(kComm, "NTUSRLGN").Reply("[NTUSRLGNZ]\r\nUSRNBR=7 ;\r\n");
  TIniPlus plainRequest;
  plainRequest.PutField("NTUSRLGNX", "LGNNAM", "ALICE", 0);
  TIniPlus plainResponse;
  com.Comm(2001, "NTUSRLGN", plainRequest, plainResponse, true);

  const auto sent = com_.Requests(kComm);
  ASSERT_EQ(sent.size(), 2u);
  // The fields stand in name order although BBKNBR was put first. " ;" separates them and the last
  // one has none after it.
  EXPECT_EQ(sent[0].text, "[NTQACINFX]\r\nACCNBR=123 ;BBKNBR=75\r\n");
  EXPECT_EQ(sent[0].mode, 2002);
  EXPECT_EQ(sent[0].flag, 0);
  // Compared with the object's own ToStream, so the TIniPlus text must reach the library exactly
  // as the object writes it.
  EXPECT_EQ(sent[1].text, plainRequest.ToStream());
  // The trailing true of the TIniPlus call arrives as 1, while the packet call above, made without
  // that argument, arrives as 0.
  EXPECT_EQ(sent[1].flag, 1);
}

TEST_F(QvComHostCallsOnTheDoubleTest, TheTIniPlusCheckCoversTheWholeTextAndRefusesSeparators) {
  com_.On(kComm).Always().Reply("[Z]\r\nOK=1 ;\r\n");
  TIniPlus badName;
  // The bad byte is in the section name and the field value is harmless, so only a check of the
  // whole text can find it.
  badName.PutField("NT\x7FX", "A", "1", 0);
  TIniPlus response;
  EXPECT_EQ(Raised([&] { com.Comm(2002, "NTX", badName, response); }),
            platform::Cp936(u8"请求消息包含非法字符！"));

  // The same section name passes the value check of the packet form.
  QVIniPlus sameName;
  sameName.PutField("NT\x7FX", "A", "1", 0);
  QVIniPlus packetResponse;
  EXPECT_EQ(Raised([&] { com.Comm(2002, "NTX", sameName, packetResponse); }), "");

  TIniPlus injected;
  injected.PutField("NTX", "NAME", "A ;B=2", 0);
  EXPECT_EQ(Raised([&] { com.Comm(2002, "NTX", injected, response); }),
            platform::Cp936(u8"请求消息字段值包含分隔符或换行标记:") + "NTX.NAME");
  // Three calls were made, but only the packet one with the odd section name got through to the
  // library.
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(QvComHostCallsOnTheDoubleTest, DispAllFieldCompletesRepliesFromTheFieldDefinitions) {
  env_.SetDispAllField("true");
  env_.WriteDefinitions("FLDDEF.INI",
                        "[NTQACINFZ]\r\nACCNBR=1\r\nBALAMT=2\r\nPkgLen1=3\r\n"
                        "[NTBOTHZ]\r\nX=1\r\n[$X$]\r\nZ=1\r\n");
  env_.WriteDefinitions("SVRFLDDEF.INI", "[NTBOTHZ]\r\nY=1\r\n[NTOTHERZ]\r\nD=1\r\n");
  com_.On(kComm).Reply(
      "[NTQACINFZ]\r\nACCNBR=123 ;\r\nACCNBR=456 ;EXTRA=e ;\r\n[NTBOTHZ]\r\nQ=1 ;\r\n"
      "[$X$]\r\nQ=1 ;\r\n[NTOTHERZ]\r\nE=2 ;\r\n[UNDEF]\r\nF=3 ;\r\n");
  QVString response;
  com.Comm(2002, "NTQACINF", "[NTQACINFX]\r\nA=1 ;\r\n", response, false);
  // Sections and fields come out in name order, and both NTQACINFZ records are completed
  // separately. NTBOTHZ gains X but not Y, so a section found in FLDDEF.INI hides the one of the
  // same name in SVRFLDDEF.INI; NTOTHERZ, defined only in the latter, gains D. PkgLen1 is not
  // added although it is defined, [$X$] does not gain its Z, and UNDEF has no definition and
  // passes through. EXTRA is kept although no definition names it.
  EXPECT_EQ(response,
            "[$X$]\r\nQ=1 ;\r\n"
            "[NTBOTHZ]\r\nQ=1 ;X= ;\r\n"
            "[NTOTHERZ]\r\nD= ;E=2 ;\r\n"
            "[NTQACINFZ]\r\nACCNBR=123 ;BALAMT= ;\r\nACCNBR=456 ;BALAMT= ;EXTRA=e ;\r\n"
            "[UNDEF]\r\nF=3 ;\r\n");
}

TEST_F(QvComHostCallsOnTheDoubleTest, AnotherOptionValueLeavesTheReplyAsItCame) {
  // "true" and "TRUE" switch completion on in other cases; "YES" does not count as a yes.
  env_.SetDispAllField("YES");
  env_.WriteDefinitions("FLDDEF.INI", "[NTQACINFZ]\r\nACCNBR=1\r\nBALAMT=2\r\n");
  // The record has no " ;" at its end, and completion would write one, so an exact comparison also
  // shows that the reply was not rewritten.
  const std::string reply = "[NTQACINFZ]\r\nACCNBR=123\r\n";
  com_.On(kComm).Reply(reply);
  QVString response;
  com.Comm(2002, "NTQACINF", "", response, false);
  EXPECT_EQ(response, reply);
}

// The host has acted on the request: a damaged definition file must not lose its reply.
TEST_F(QvComHostCallsOnTheDoubleTest, UnreadableFieldDefinitionsKeepTheReply) {
  env_.SetDispAllField("TRUE");
  // One of the two files is readable, so the case covers a load that fails with only part of the
  // definitions at hand.
  ASSERT_TRUE(g_QVCrypt->SaveEncryptStream(env_.propDir() + "SVRFLDDEF.INI", "[A]\r\nB=1\r\n"));
  std::FILE* file = std::fopen((env_.propDir() + "FLDDEF.INI").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // Plain bytes are written directly because the file must exist and yet fail to decipher.
  std::fputs("not an enciphered stream", file);
  std::fclose(file);
  const std::string reply = "[NTPAYZ]\r\nREFNBR=42\r\n";
  com_.On(kComm).Always().Reply(reply);

  QVIniPlus request;
  request.PutField("NTPAYX", "AMOUNT", "1.00", 0);
  QVIniPlus response;
  // An empty text means that nothing was raised: the payment reply has to reach the caller even
  // though the definitions could not be read.
  EXPECT_EQ(Raised([&] { com.Comm(2002, "NTPAY", request, response); }), "");
  EXPECT_EQ(response.GetField("NTPAYZ", "REFNBR", 0), "42");
  QVString text;
  com.Comm(2002, "NTPAY", "", text, false);
  EXPECT_EQ(text, reply);

  // Nothing was loaded, so a repaired file is read by the next call.
  env_.WriteDefinitions("FLDDEF.INI", "[NTPAYZ]\r\nREFNBR=1\r\nSTATUS=1\r\n");
  com.Comm(2002, "NTPAY", "", text, false);
  // With the definitions loaded, the same scripted reply is now rewritten: REFNBR gets its
  // separator and the missing STATUS is added empty.
  EXPECT_EQ(text, "[NTPAYZ]\r\nREFNBR=42 ;STATUS= ;\r\n");
}

TEST_F(QvComHostCallsOnTheDoubleTest, CofaceComHandsTheLibraryTheRecordTextAndReadsTheSpeed) {
  com_.SetSpeed(2500);
  com_.On(kCofaceCom, "NTCOFACE").Always().Reply("[NTCOFACEZ]\r\nOK=Y ;\r\n");
  QVIniPlus request;
  request.PutField("NTCOFACEX", "A", "1", 0);
  QVIniPlus response;
  com.CofaceCom(2002, "NTCOFACE", request, "PREFIX", response);
  // 2500 gives 2.5, so the figure is divided by 1000 and not by 1024, which would give about 2.44.
  EXPECT_EQ(com.GetSpeed(), "2.5KB");
  TIniPlus plainRequest;
  plainRequest.PutField("NTCOFACEX", "A", "2", 0);
  TIniPlus plainResponse;
  com.CofaceCom(2002, "NTCOFACE", plainRequest, "P2", plainResponse);

  const auto sent = com_.Requests(kCofaceCom);
  ASSERT_EQ(sent.size(), 2u);
  // The prefix is no part of this text; the records are handed over just as Comm would write them.
  EXPECT_EQ(sent[0].text, "[NTCOFACEX]\r\nA=1\r\n");
  EXPECT_EQ(sent[1].text, plainRequest.ToStream());
}

}  // namespace
