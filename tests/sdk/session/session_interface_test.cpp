// The session functions through the C interface of the loaded module, with the QVBase and QVCom
// doubles: Login, GetSysInfo, SetAlive, Logout; the attach of a thread; VerifySignature.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "crypto/test_key_pair.h"
#include "session/loaded_sdk.h"

namespace session_test {
namespace {

using qvtest::TestKeyPair;

class SessionInterfaceTest : public ::testing::Test {
 protected:
  // The module stays loaded until the process ends, as in an application.
  static void SetUpTestSuite() {
    static LoadedSdk sdk;
    sdk_ = &sdk;
  }

  void SetUp() override {
    sdk_->ForgetScripts();
    sdk_->SetLoginFacts("LOGINNAME=ALICE ;USERNO=N001 ;USENAME=Alice");
    sdk_->com().Reset();
  }
  void TearDown() override { sdk_->com().Reset(); }

  Outcome Login(const std::string& text, int32_t length = 0) {
    Outcome outcome;
    char message[QVSDK_MESSAGE_SIZE];
    outcome.result = sdk_->login(text.c_str(), length, message);
    outcome.message = message;
    return outcome;
  }
  Outcome Status(QvSdkStatusFn entry) {
    Outcome outcome;
    char message[QVSDK_MESSAGE_SIZE];
    outcome.result = entry(message);
    outcome.message = message;
    return outcome;
  }
  Outcome Logout() { return Status(sdk_->logout); }
  Outcome SetAlive() { return Status(sdk_->setAlive); }
  Outcome Verify(const std::string& data, const std::string& properties) {
    Outcome outcome;
    char message[QVSDK_MESSAGE_SIZE];
    outcome.result = sdk_->verifySignature(data.c_str(), properties.c_str(), message);
    outcome.message = message;
    return outcome;
  }
  // GetSysInfo's text, or the failure in the outcome.
  Outcome GetSysInfo(const std::string& input, std::string& text) {
    Outcome outcome;
    char message[QVSDK_MESSAGE_SIZE];
    char* result = nullptr;
    int32_t length = -1;
    outcome.result = sdk_->getSysInfo(input.c_str(), &result, &length, message);
    outcome.message = message;
    if (result != nullptr) {
      text.assign(result, static_cast<size_t>(length));
      EXPECT_EQ(sdk_->freeBuffer(result, message), 0);
    }
    return outcome;
  }
  // One XmlComm call's response text.
  std::string Xml(const std::string& request) {
    char* result = nullptr;
    int32_t length = 0;
    char message[QVSDK_MESSAGE_SIZE];
    EXPECT_EQ(sdk_->xmlComm(request.c_str(), &result, &length, message), 0) << message;
    std::string text = result != nullptr ? std::string(result, static_cast<size_t>(length)) : "";
    sdk_->freeBuffer(result, message);
    return text;
  }

  static LoadedSdk* sdk_;
};

LoadedSdk* SessionInterfaceTest::sdk_ = nullptr;

std::string Packet(const std::string& function, const std::string& dataType,
                   const std::string& sections) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>" + function +
         "</FUNNAM><DATTYP>" + dataType + "</DATTYP></INFO>" + sections + "</ZRTSDKPGK>";
}

TEST_F(SessionInterfaceTest, LoginGetSysInfoSetAliveLogoutInOrder) {
  Outcome outcome = Login("LGNTYP=2 ;LGNNAM=ALICE ;PASSWD=x");
  ASSERT_EQ(outcome.result, 0) << outcome.message;
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(sdk_->LastBaseInput(), "LGNNAM=ALICE ;LGNTYP=2 ;PASSWD=x");

  std::string info;
  outcome = GetSysInfo("SYSTYP=USRINF", info);
  ASSERT_EQ(outcome.result, 0) << outcome.message;
  EXPECT_EQ(info, "LGNNAM=ALICE ;USENAME=Alice ;USERNO=N001");

  // The same through the system manager's XML request.
  const std::string response =
      Xml(Packet("GetSysInfo", "2", "<SDKSYINFX><SYSTYP>USRINF</SYSTYP></SDKSYINFX>"));
  EXPECT_NE(response.find("<RETCOD>0</RETCOD>"), std::string::npos) << response;
  EXPECT_NE(response.find("<NTQSYINFZ><LGNNAM>ALICE</LGNNAM>"), std::string::npos) << response;

  EXPECT_EQ(SetAlive().result, 0);
  EXPECT_EQ(Logout().result, 0);

  // Logged out: the functions that need a login answer -4 with the rendered SDK0025.
  for (QvSdkStatusFn entry : {sdk_->logout, sdk_->setAlive}) {
    outcome = Status(entry);
    EXPECT_EQ(outcome.result, -4);
    EXPECT_EQ(outcome.message, "SDK0025: No user is logged in");
  }
  info = "untouched";
  outcome = GetSysInfo("SYSTYP=USRINF", info);
  EXPECT_EQ(outcome.result, -4);
  EXPECT_EQ(info, "untouched");
}

TEST_F(SessionInterfaceTest, LoginTypeSentToTheBaseModuleFollowsTheInputLength) {
  // A failing bank login keeps the cases apart from the profile refresh.
  sdk_->Script("Login", -13, "a login runs already");
  struct Case {
    std::string input;
    int32_t length;
    std::string sent;
  } cases[] = {
      {"LGNNAM=ALICE", -1, "LGNNAM=ALICE ;LGNTYP=-1"},
      {"LGNNAM=ALICE", 0, "LGNNAM=ALICE ;LGNTYP="},
      {"LGNNAM=ALICE ;LGNTYP=3", -1, "LGNNAM=ALICE ;LGNTYP=3"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Login(c.input, c.length);
    EXPECT_EQ(outcome.result, -13);
    EXPECT_EQ(outcome.message, "a login runs already");
    EXPECT_EQ(sdk_->LastBaseInput(), c.sent) << c.input;
  }
}

TEST_F(SessionInterfaceTest, FailedProfileRefreshLogsTheUserOutAgain) {
  // Nothing is scripted for the bank's file list, so the refresh after the bank login fails.
  const Outcome outcome = Login("LGNTYP=1 ;LGNNAM=ALICE");
  EXPECT_EQ(outcome.result, -9);
  EXPECT_NE(outcome.message, "");
  EXPECT_EQ(SetAlive().result, -4);
}

TEST_F(SessionInterfaceTest, SetConfigNeedsNoLogin) {
  char message[QVSDK_MESSAGE_SIZE];
  EXPECT_EQ(sdk_->setConfig(3, message), 0);
  sdk_->Script("SetConfig", -7, "");
  EXPECT_EQ(sdk_->setConfig(3, message), -7);
}

TEST_F(SessionInterfaceTest, AnotherThreadAttachesToTheLoginByName) {
  ASSERT_EQ(Login("LGNTYP=2 ;LGNNAM=ALICE").result, 0);
  sdk_->Script("Login", -13, "no bank login expected");
  Outcome attached, alive, unknown, blank;
  std::thread([&] {
    unknown = Login("LGNTYP=-2 ;LGNNAM=BOB");
    blank = Login("LGNTYP=-2 ;LGNNAM=  ");
    attached = Login("LGNTYP=-2 ;LGNNAM= ALICE ");
    alive = SetAlive();
  }).join();
  EXPECT_EQ(attached.result, 0) << attached.message;
  EXPECT_EQ(alive.result, 0) << alive.message;
  EXPECT_EQ(unknown.result, -9);
  EXPECT_EQ(unknown.message, "SDK0028: No session exists for the login name");
  EXPECT_EQ(blank.result, -9);
  EXPECT_EQ(blank.message, "SDK0027: The login name is empty");

  ASSERT_EQ(Logout().result, 0);
  Outcome ended;
  std::thread([&] { ended = Login("LGNTYP=-2 ;LGNNAM=ALICE"); }).join();
  EXPECT_EQ(ended.result, -9);
  EXPECT_EQ(ended.message, "SDK0029: The user ALICE is not logged in");
}

TEST_F(SessionInterfaceTest, XmlLoginRefusesToAttachToAnotherLogin) {
  ASSERT_EQ(Login("LGNTYP=2 ;LGNNAM=ALICE").result, 0);
  std::string legacy, manager;
  std::thread([&] {
    legacy =
        Xml(Packet("Login", "0", "<SUMMARY><LGNTYP>-2</LGNTYP><LGNNAM>ALICE</LGNNAM></SUMMARY>"));
    manager = Xml(
        Packet("Login", "2", "<SDKUSRLNX><LGNTYP>-2</LGNTYP><LGNNAM>ALICE</LGNNAM></SDKUSRLNX>"));
  }).join();
  for (const std::string& response : {legacy, manager}) {
    EXPECT_NE(response.find("<RETCOD>-9</RETCOD>"), std::string::npos) << response;
    EXPECT_NE(response.find("LGNTYP -2"), std::string::npos) << response;
  }
  EXPECT_EQ(Logout().result, 0);
}

TEST_F(SessionInterfaceTest, SignatureIsCheckedWithTheBanksKey) {
  const TestKeyPair bank;
  const TestKeyPair other;
  sdk_->com().On("GetServerPublickey").Always().Reply(bank.PublicKeyHex());
  ASSERT_EQ(Login("LGNTYP=2 ;LGNNAM=ALICE").result, 0);
  const std::string data = "MCHNBR=0755 ;ORDER=42";

  Outcome outcome = Verify(data, "SIGDTA=" + bank.SignBase64(data));
  EXPECT_EQ(outcome.result, 0) << outcome.message;
  EXPECT_EQ(outcome.message, "");
  // A blank VERKEY counts as absent; the bank's own key, in any letter case, is accepted.
  outcome = Verify(data, "SIGDTA=" + bank.SignBase64(data) + " ;VERKEY=   ");
  EXPECT_EQ(outcome.result, 0) << outcome.message;

  outcome = Verify(data, "SIGDTA=" + other.SignBase64(data));
  EXPECT_EQ(outcome.result, -9);
  EXPECT_NE(outcome.message.find("not valid"), std::string::npos) << outcome.message;
  outcome = Verify(data + "!", "SIGDTA=" + bank.SignBase64(data));
  EXPECT_EQ(outcome.result, -9);
  // A key named by the requester does not replace the bank's.
  outcome = Verify(data, "SIGDTA=" + other.SignBase64(data) + " ;VERKEY=" + other.PublicKeyHex());
  EXPECT_EQ(outcome.result, -9);
  EXPECT_EQ(outcome.message.rfind("SDK0193", 0), 0u) << outcome.message;  // not the bank's key

  // The same check as an XML request of the trade manager.
  const std::string checked = Xml(Packet("VerifySignature", "2",
                                         "<SDKTRDVSX><SRCDAT>" + data + "</SRCDAT><SIGDTA>" +
                                             bank.SignBase64(data) + "</SIGDTA></SDKTRDVSX>"));
  EXPECT_NE(checked.find("<RETCOD>0</RETCOD>"), std::string::npos) << checked;

  // The key was fetched once; a new bank login empties the cache.
  EXPECT_EQ(sdk_->com().Requests("GetServerPublickey").size(), 1u);
  ASSERT_EQ(Login("LGNTYP=2 ;LGNNAM=ALICE").result, 0);
  EXPECT_EQ(Verify(data, "SIGDTA=" + bank.SignBase64(data)).result, 0);
  EXPECT_EQ(sdk_->com().Requests("GetServerPublickey").size(), 2u);
  EXPECT_EQ(Logout().result, 0);
}

TEST_F(SessionInterfaceTest, KeyFetchWithoutAnyHostFailsClearly) {
  // A bank login empties the key cache; then nobody is logged in and the settings name no host.
  ASSERT_EQ(Login("LGNTYP=2 ;LGNNAM=ALICE").result, 0);
  ASSERT_EQ(Logout().result, 0);
  const Outcome outcome = Verify("data", "SIGDTA=AAAA");
  EXPECT_EQ(outcome.result, -9);
  EXPECT_NE(outcome.message.find("The bank's public key cannot be fetched"), std::string::npos)
      << outcome.message;
  EXPECT_NE(outcome.message.find("No bank host"), std::string::npos) << outcome.message;
  EXPECT_TRUE(sdk_->com().Requests("GetServerPublickey").empty());
}

}  // namespace
}  // namespace session_test
