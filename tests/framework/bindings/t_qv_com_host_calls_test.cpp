// TQVCom's host calls against the QVCom double: the record text sent, the refusals before
// sending, the reply completion from the field definitions, the binary-safe calls.
#include <gtest/gtest.h>

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini_plus.h"
#include "qvcom_test_environment.h"
#include "qvplatform/literal_text.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"

namespace {

using namespace std::string_literals;
using qvtest::qvcom_entry::kCofaceCom;
using qvtest::qvcom_entry::kCom;
using qvtest::qvcom_entry::kComm;
using qvtest::qvcom_entry::kCommString;

class QvComHostCallsTest : public qvtest::QvComFixture {
 protected:
  // The message of the TException that call raises; empty when it raises none.
  template <typename Call>
  static std::string Raised(Call&& call) {
    try {
      call();
    } catch (const TException& e) {
      return e.GetMessage();
    }
    return std::string();
  }

  TQVCom com{env_.module()};
};

TEST_F(QvComHostCallsTest, CommSendsTheRecordTextAndParsesTheReply) {
  com_.On(kComm, "NTQACINF").Reply("[NTQACINFZ]\r\nACCNBR=123 ;CCYNBR=10\r\n");
  QVIniPlus request;
  request.PutField("NTQACINFX", "BBKNBR", "75", 0);
  request.PutField("NTQACINFX", "ACCNBR", "123", 0);
  QVIniPlus response;
  com.Comm(2002, "NTQACINF", request, response);

  const auto sent = com_.Requests(kComm);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "[NTQACINFX]\r\nACCNBR=123 ;BBKNBR=75\r\n");
  EXPECT_EQ(sent[0].mode, 2002);
  EXPECT_EQ(sent[0].flag, 0);
  EXPECT_EQ(response.GetField("NTQACINFZ", "CCYNBR", 0), "10");
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

TEST_F(QvComHostCallsTest, TheTIniPlusFlagReachesTheLibraryAndTheReader) {
  com_.On(kComm, "NTUSRLGN").Reply("[NTUSRLGNZ]\r\nUSRNBR=7 ;\r\n");
  TIniPlus request;
  request.PutField("NTUSRLGNX", "LGNNAM", "ALICE", 0);
  TIniPlus response;
  com.Comm(2001, "NTUSRLGN", request, response, true);
  const auto sent = com_.Requests(kComm);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, request.ToStream());
  EXPECT_EQ(sent[0].flag, 1);
  EXPECT_EQ(response.GetField("NTUSRLGNZ", "USRNBR", 0), "7");
}

TEST_F(QvComHostCallsTest, RequestValuesThatWouldChangeTheTransactionAreRefusedBeforeSending) {
  const std::string illegal = platform::Cp936(u8"请求消息包含非法字符:");
  const std::string separator = platform::Cp936(u8"请求消息字段值包含分隔符或换行标记:");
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
  com_.On(kComm).Always().Reply("[NTPAYZ]\r\nOK=1\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    com_.Reset();
    com_.On(kComm).Always().Reply("[NTPAYZ]\r\nOK=1\r\n");
    QVIniPlus request;
    request.PutField("NTPAYX", "PAYNAM", c.value, 0);
    QVIniPlus response;
    response.PutField("OLD", "A", "1", 0);
    const std::string message = Raised([&] { com.Comm(2002, "NTPAY", request, response); });
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(com_.Requests(kComm).size(), c.message.empty() ? 1u : 0u);
    if (!c.message.empty()) {
      EXPECT_EQ(response.GetField("OLD", "A", 0), "1");
    }
  }
}

TEST_F(QvComHostCallsTest, TheTIniPlusCheckCoversTheWholeTextAndRefusesSeparators) {
  com_.On(kComm).Always().Reply("[Z]\r\nOK=1 ;\r\n");
  TIniPlus badName;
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
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(QvComHostCallsTest, ALibraryFailureRaisesItsTextAndLeavesTheResponse) {
  const std::string noChannel = platform::Cp936(u8"QVCM123 通讯信道尚未建立!");
  com_.On(kComm, "NTQACINF").Fail(noChannel);
  QVIniPlus request;
  request.PutField("NTQACINFX", "A", "1", 0);
  QVIniPlus response;
  response.PutField("OLD", "A", "1", 0);
  EXPECT_EQ(Raised([&] { com.Comm(2002, "NTQACINF", request, response); }), noChannel);
  EXPECT_EQ(response.GetField("OLD", "A", 0), "1");
}

TEST_F(QvComHostCallsTest, DispAllFieldCompletesRepliesFromTheFieldDefinitions) {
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
  EXPECT_EQ(response,
            "[$X$]\r\nQ=1 ;\r\n"
            "[NTBOTHZ]\r\nQ=1 ;X= ;\r\n"
            "[NTOTHERZ]\r\nD= ;E=2 ;\r\n"
            "[NTQACINFZ]\r\nACCNBR=123 ;BALAMT= ;\r\nACCNBR=456 ;BALAMT= ;EXTRA=e ;\r\n"
            "[UNDEF]\r\nF=3 ;\r\n");
}

TEST_F(QvComHostCallsTest, AnotherOptionValueLeavesTheReplyAsItCame) {
  env_.SetDispAllField("YES");
  env_.WriteDefinitions("FLDDEF.INI", "[NTQACINFZ]\r\nACCNBR=1\r\nBALAMT=2\r\n");
  const std::string reply = "[NTQACINFZ]\r\nACCNBR=123\r\n";
  com_.On(kComm).Reply(reply);
  QVString response;
  com.Comm(2002, "NTQACINF", "", response, false);
  EXPECT_EQ(response, reply);
}

// The host has acted on the request: a damaged definition file must not lose its reply.
TEST_F(QvComHostCallsTest, UnreadableFieldDefinitionsKeepTheReply) {
  env_.SetDispAllField("TRUE");
  ASSERT_TRUE(g_QVCrypt->SaveEncryptStream(env_.propDir() + "SVRFLDDEF.INI", "[A]\r\nB=1\r\n"));
  std::FILE* file = std::fopen((env_.propDir() + "FLDDEF.INI").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("not an enciphered stream", file);
  std::fclose(file);
  const std::string reply = "[NTPAYZ]\r\nREFNBR=42\r\n";
  com_.On(kComm).Always().Reply(reply);

  QVIniPlus request;
  request.PutField("NTPAYX", "AMOUNT", "1.00", 0);
  QVIniPlus response;
  EXPECT_EQ(Raised([&] { com.Comm(2002, "NTPAY", request, response); }), "");
  EXPECT_EQ(response.GetField("NTPAYZ", "REFNBR", 0), "42");
  QVString text;
  com.Comm(2002, "NTPAY", "", text, false);
  EXPECT_EQ(text, reply);

  // Nothing was loaded, so a repaired file is read by the next call.
  env_.WriteDefinitions("FLDDEF.INI", "[NTPAYZ]\r\nREFNBR=1\r\nSTATUS=1\r\n");
  com.Comm(2002, "NTPAY", "", text, false);
  EXPECT_EQ(text, "[NTPAYZ]\r\nREFNBR=42 ;STATUS= ;\r\n");
}

TEST_F(QvComHostCallsTest, CofaceComSendsThePrefixAndUpdatesTheSpeed) {
  com_.SetSpeed(2500);
  com_.On(kCofaceCom, "NTCOFACE").Always().Reply("[NTCOFACEZ]\r\nOK=Y ;\r\n");
  QVIniPlus request;
  request.PutField("NTCOFACEX", "A", "1", 0);
  QVIniPlus response;
  com.CofaceCom(2002, "NTCOFACE", request, "PREFIX", response);
  EXPECT_EQ(response.GetField("NTCOFACEZ", "OK", 0), "Y");
  EXPECT_EQ(com.GetSpeed(), "2.5KB");

  TIniPlus plainRequest;
  plainRequest.PutField("NTCOFACEX", "A", "2", 0);
  TIniPlus plainResponse;
  com.CofaceCom(2002, "NTCOFACE", plainRequest, "P2", plainResponse);
  EXPECT_EQ(plainResponse.GetField("NTCOFACEZ", "OK", 0), "Y");

  const auto sent = com_.Requests(kCofaceCom);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, "[NTCOFACEX]\r\nA=1\r\n");
  EXPECT_EQ(sent[0].data, "PREFIX");
  EXPECT_EQ(sent[1].text, plainRequest.ToStream());
  EXPECT_EQ(sent[1].data, "P2");
}

TEST_F(QvComHostCallsTest, CommStringAndComKeepZeroBytes) {
  const std::string bytes = "a\0b\0"s;
  com_.On(kCommString, "NTFILE").Reply(bytes);
  std::string result = "old";
  EXPECT_TRUE(com.CommString(2005, "NTFILE", "REQ", result));
  EXPECT_EQ(result, bytes);

  com_.On(kCom, "NTBIN").Reply("\0\x01\x02"s);
  std::string reply;
  com.Com(2002, "NTBIN", "x\0y"s, reply);
  EXPECT_EQ(reply, "\0\x01\x02"s);
  const auto sent = com_.Requests(kCom);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "x\0y"s);
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

TEST_F(QvComHostCallsTest, CommStringFailureRaisesAndClearsTheResult) {
  com_.On(kCommString).Fail("host says no");
  std::string result = "old";
  EXPECT_EQ(Raised([&] { com.CommString(2002, "NTX", "REQ", result); }), "host says no");
  EXPECT_EQ(result, "");
}

}  // namespace
