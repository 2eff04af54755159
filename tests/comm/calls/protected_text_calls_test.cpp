// The protected text calls against the simulated host: the table that chooses the signed or the
// digest form, what each member sends, and its failures.
#include "comm/calls/protected_text_calls.h"

#include <gtest/gtest.h>

#include "comm/state/com_messages.h"
#include "connected_state.h"
#include "fake_crypto.h"
#include "qvplatform/literal_text.h"
#include "recording_host.h"
#include "support/thrown_text.h"

namespace {

using namespace qvcom;
using calls_test::EnvelopeOf;
using calls_test::IsDigestOf;

// Connects to a host that records what arrives, with a fake key and a signed list in place; each
// test then sets certificate_login and reads the protection bytes of the last request.
class ProtectedTextCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One recorder serves all four codes, so Last() gives the newest request whichever code
    // carried it.
    for (const int code : {2002, 2005, 2006, 7010}) recorder_.Serve(connection_.Host(), code);
    ThreadGlobalData& state = connection_.Connect();
    // A key of type 3 signs the stamped data itself, without a trade envelope around it, so the
    // expected signature is simply SIG:, the text and the stamp.
    state.crypto = calls_test::FakeCrypto({.keyType = 3});
    SetSignedTransactions(state, "NTPAYTRS=1\r\nNTUSRLGN=1");
  }

  ThreadGlobalData& State() { return connection_.State(); }

  calls_test::ConnectedState connection_;
  calls_test::RecordingHost recorder_;
};

TEST_F(ProtectedTextCallsTest, TheTableChoosesSignedOrDigest) {
  struct Case {
    bool certificateLogin;
    const char* name;
    int code;
    bool signedForm;
  };
  // The signed form needs three things at once: a certificate login, a listed name and code 2002.
  // The first row has them all; each later row takes away exactly one and must fall back to the
  // digest.
  for (const Case& c : {Case{true, "NTPAYTRS", 2002, true}, Case{true, "NTPAYTRS", 2005, false},
                        Case{true, "NTPAYTRS", 2006, false}, Case{true, "NTQRYACC", 2002, false},
                        Case{false, "NTPAYTRS", 2002, false}}) {
    State().certificate_login = c.certificateLogin;
    EXPECT_EQ(ProtectedCall(State(), kCommStringForm, c.code, c.name, "AMT=1"), "reply:AMT=1");
    const calls_test::ReceivedText received = recorder_.Last();
    EXPECT_EQ(received.code, c.code);
    EXPECT_EQ(received.first, c.name);
    EXPECT_EQ(received.second, "AMT=1");
    std::string stamp;
    // The eight stamp bytes are sent in front of the envelope and also end the signed text, so the
    // expected signature can be rebuilt from what arrived. In the digest form the stamp has no
    // meaning and is not used.
    const std::string envelope = EnvelopeOf(received.protection, &stamp);
    if (c.signedForm) {
      EXPECT_EQ(envelope, "SIG:AMT=1" + stamp) << c.name << c.code;
    } else {
      EXPECT_TRUE(IsDigestOf(received.protection, "AMT=1")) << c.name << c.code;
    }
  }
}

TEST_F(ProtectedTextCallsTest, LoginInterfaceEndsTheCertificateLoginFirst) {
  // The flag is set so that the call itself has to clear it. It is cleared before the form is
  // chosen, which is why the digest arrives, and it stays cleared afterwards.
  State().certificate_login = true;
  ProtectedCall(State(), kCommStringForm, 2002, kLoginInterface, "USR=1");
  EXPECT_FALSE(State().certificate_login);
  EXPECT_TRUE(IsDigestOf(recorder_.Last().protection, "USR=1"));
}

TEST_F(ProtectedTextCallsTest, BytesTravelWholeAndTheDigestStopsAtZero) {
  // The length is given because the constructor for a plain literal would stop at the zero byte
  // and keep only ab.
  const std::string data("ab\0cd", 5);
  EXPECT_EQ(ProtectedCall(State(), kCommStringForm, 2002, "NTQRYACC", data), "reply:" + data);
  EXPECT_EQ(recorder_.Last().second, data);
  EXPECT_TRUE(IsDigestOf(recorder_.Last().protection, "ab"));
}

TEST_F(ProtectedTextCallsTest, SendComSignsTheFirstTextOnCertificateLoginAlone) {
  State().certificate_login = true;
  // Neither the name list nor the code counts for this form: the text first is not listed and 2005
  // is not 2002, yet the request is signed. The host's reply text is not handed back.
  EXPECT_EQ(ProtectedCall(State(), kSendComForm, 2005, "first", "second"), "");
  std::string stamp;
  const std::string envelope = EnvelopeOf(recorder_.Last().protection, &stamp);
  EXPECT_EQ(envelope, "SIG:first" + stamp);
  State().certificate_login = false;
  ProtectedCall(State(), kSendComForm, 2005, "first", "second");
  EXPECT_TRUE(IsDigestOf(recorder_.Last().protection, "first"));
  EXPECT_EQ(recorder_.Last().second, "second");
}

TEST_F(ProtectedTextCallsTest, FailuresCarryTheMembersTexts) {
  // A refusal carries the host's own message, trimmed of blanks, with no QVCM id in front.
  recorder_.Refuse(1, "  host says no  ");
  EXPECT_EQ(comm_test::ThrownText([&] { ProtectedCall(State(), kComForm, 7010, "X", "y"); }),
            "host says no");
  // The return code goes back to 0 so that the next failures come from the damaged trailer and not
  // from the refusal.
  recorder_.Refuse(0, "");
  connection_.Host().SetFaults({.damagedTrailer = true});
  const std::string invalid = platform::Cp936(u8" 无效返回包#22");
  // The forms differ in their id, and the SendCom text alone has no closing exclamation mark.
  for (const auto& [form, text] : {std::pair{&kCommStringForm, "QVCM124" + invalid + "!"},
                                   std::pair{&kComForm, "QVCM115" + invalid + "!"},
                                   std::pair{&kSendComForm, "QVCM122" + invalid},
                                   std::pair{&kCofaceComForm, "QVCM134" + invalid + "!"}}) {
    const auto* call = form;  // a structured binding is not captured by every compiler
    EXPECT_EQ(comm_test::ThrownText([&] { ProtectedCall(State(), *call, 7010, "X", "y"); }), text);
  }
}

TEST(ProtectedTextCallsWithoutChannelTest, NoChannelTexts) {
  // A state that was never connected has no channel, so each call fails before a host is needed.
  ThreadGlobalData state;
  for (const auto& [form, id] :
       {std::pair{&kCommStringForm, "QVCM123"}, std::pair{&kComForm, "QVCM114"},
        std::pair{&kSendComForm, "QVCM121"}}) {
    const auto* call = form;  // a structured binding is not captured by every compiler
    EXPECT_EQ(comm_test::ThrownText([&] { ProtectedCall(state, *call, 2002, "X", "y"); }),
              NoChannelText(id));
  }
}

}  // namespace
