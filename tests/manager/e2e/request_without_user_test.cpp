// Requests without a user through the whole manager: VerifySignature posted to the HTTP service
// with nobody logged in is served on the connection's thread, which QVSDK takes up as a thread
// new to the store (a container of its own); the bank's key comes from the simulated host over a
// channel of that thread's own.
#include <gtest/gtest.h>

#include <string>

#include "crypto/test_key_pair.h"
#include "manager_host_test.h"

namespace {

// A request of DATTYP 1 (the legacy road, whose unknown names get SDK0039); no LGNNAM when
// login_name is empty.
std::string NoUserRequest(const std::string& funnam, const std::string& summary,
                          const std::string& login_name = "") {
  const std::string login = login_name.empty() ? "" : "<LGNNAM>" + login_name + "</LGNNAM>";
  return "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>" + funnam +
         "</FUNNAM><DATTYP>1</DATTYP>" + login + "</INFO><SUMMARY>" + summary +
         "</SUMMARY></ZRTSDKPGK>";
}

std::string SignedSummary(const std::string& data, const std::string& signature) {
  return "<SRCDAT>" + data + "</SRCDAT><SIGDTA>" + signature + "</SIGDTA>";
}

class RequestWithoutUserTest : public manager_e2e::ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    manager_.host().Configure(
        [this](hostsim::ServerContent& content) { content.publicKey = bank_.PublicKeyHex(); });
  }
  void TearDown() override {
    manager_.host().Configure([](hostsim::ServerContent& content) { content.publicKey.clear(); });
    ManagerHostTest::TearDown();
  }

  const qvtest::TestKeyPair bank_;
};

TEST_F(RequestWithoutUserTest, VerifySignatureIsServedWithNobodyLoggedIn) {
  const int port = manager_.StartService("HTTP");
  ASSERT_NE(port, 0) << manager_.LogText();
  // A login has stored the bank's host list (and emptied QVSDK's key cache); now nobody is
  // logged in.
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();
  manager_.LogOut(user.loginName);
  ASSERT_EQ(manager_.form().Sessions().Size(), 0u);
  // The legacy road re-reads the record from its property text, so the data holds no " ;".
  const std::string data = "order 42, amount 100.00";

  const std::string valid = manager_e2e::PostOverHttp(
      port, NoUserRequest("VerifySignature", SignedSummary(data, bank_.SignBase64(data))));
  EXPECT_NE(valid.find("<RETCOD>0</RETCOD>"), std::string::npos) << valid;

  // Signed by another key: the crypto library's refusal.
  const qvtest::TestKeyPair forger;
  const std::string forged = manager_e2e::PostOverHttp(
      port, NoUserRequest("VerifySignature", SignedSummary(data, forger.SignBase64(data))));
  EXPECT_NE(forged.find("<RETCOD>-9</RETCOD>"), std::string::npos) << forged;
  EXPECT_NE(forged.find("the signature is not valid"), std::string::npos) << forged;

  // The no-user table matches in any case; QVSDK's dispatch knows no such function.
  const std::string unknown = manager_e2e::PostOverHttp(
      port, NoUserRequest("verifysignature", SignedSummary(data, bank_.SignBase64(data))));
  EXPECT_NE(unknown.find("SDK0039"), std::string::npos) << unknown;
  EXPECT_EQ(unknown.find("SDKM092"), std::string::npos) << unknown;

  // The bank's key was fetched once (transaction 4241) and served every later check.
  EXPECT_EQ(manager_.host().Requests(4241), 1);
  EXPECT_EQ(manager_.form().Sessions().Size(), 0u);
}

// The same road while a user is logged in: the check names the user, yet it is served on the
// connection's thread with a container and a channel of that thread's own, and the user's session
// goes on as before.
TEST_F(RequestWithoutUserTest, AVerificationLeavesALoggedInSessionAsItWas) {
  const int port = manager_.StartService("HTTP");
  ASSERT_NE(port, 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();
  const std::string data = "order 43";

  const std::string checked = manager_e2e::PostOverHttp(
      port, NoUserRequest("VerifySignature", SignedSummary(data, bank_.SignBase64(data)),
                          user.loginName));
  EXPECT_NE(checked.find("<RETCOD>0</RETCOD>"), std::string::npos) << checked;
  EXPECT_EQ(manager_e2e::PostOverHttp(port, manager_e2e::AccountListRequest(user.loginName)),
            manager_e2e::Golden("account_list_response.xml"));
  EXPECT_TRUE(manager_.form().Sessions().Contains(user.loginName));
}

}  // namespace
