/*
 * Checks the updater's HTTP POST client, from splitting a "host:port" text to complete exchanges
 * with local HTTP and HTTPS servers. The plain fixture records the body and content type that
 * arrive and answers with a reply the test can change, so both directions are compared byte for
 * byte. Failures are compared as complete message texts, which name the failed step and whether
 * HTTPS was in use. The HTTPS test repeats one request before and after the server's certificate
 * is installed as a trusted root.
 */
#include "updater/http_post.h"

#include <gtest/gtest.h>

#include "installation/test_installation.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "support/local_http_server.h"
#include "support/test_keys.h"
#include "updater_test_host.h"

namespace updater {
namespace {

using comm_test::LocalHttpServer;

// Builds the expected message. Failure(false, "dwStatusCode") ends in ":notHttps::dwStatusCode";
// the two colons in a row enclose a part that is empty in these tests. The Chinese text is
// converted to code page 936, so the comparison is of those bytes, not of UTF-8.
std::string Failure(bool https, const std::string& step) {
  return "QVCM159 " + platform::Cp936(u8"通讯故障(#12)") + (https ? ":isHttps:" : ":notHttps:") +
         ":" + step;
}

TEST(SplitHostTextTest, HostPortAndTheHttpsRule) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    const char* port;
    bool https;
  };
  // The port text alone decides on HTTPS: a missing port becomes "443", and only exactly "443"
  // selects it. "0443" is therefore a valid port without HTTPS. A second colon, an empty port, a
  // non-digit or a number above 65535 makes the whole text invalid.
  const Case cases[] = {
      {"bank.example", true, "bank.example", "443", true},
      {"bank.example:443", true, "bank.example", "443", true},
      {"bank.example:8080", true, "bank.example", "8080", false},
      {"bank.example:0443", true, "bank.example", "0443", false},
      {"bank.example:80:1", false, "", "", false},
      {"bank.example:12345", true, "bank.example", "12345", false},
      {"bank.example:65536", false, "", "", false},
      {"bank.example:x1", false, "", "", false},
      {"bank.example:", false, "", "", false},
  };
  for (const Case& c : cases) {
    const auto target = SplitHostText(c.text);
    ASSERT_EQ(target.has_value(), c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(target->host, c.host) << c.text;
    EXPECT_EQ(target->port, c.port) << c.text;
    EXPECT_EQ(target->https, c.https) << c.text;
  }
  // An overlong host is cut, not refused: of 200 letters the first 127 remain, and the port is
  // still split off correctly.
  EXPECT_EQ(SplitHostText(std::string(200, 'h') + ":80")->host, std::string(127, 'h'));
}

class HttpPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Server().Post("/QV4Servlet/QVServer",
                          [this](const httplib::Request& req, httplib::Response& res) {
                            body_ = req.body;
                            contentType_ = req.get_header_value("Content-Type");
                            res.set_content(reply_, "text/plain");
                          });
    // The number in the path becomes the reply's status, so one route serves all the status cases.
    // A 302 also gets a Location header, which gives the client a real redirect that it must
    // report as a failure.
    server_.Server().Post(R"(/status/(\d+))",
                          [](const httplib::Request& req, httplib::Response& res) {
                            res.status = std::stoi(req.matches[1]);
                            if (res.status == 302)
                              res.set_header("Location", "/QV4Servlet/QVServer");
                          });
    port_ = server_.Start();
  }

  qvtest::TestInstallation installation_;
  LocalHttpServer server_;
  std::string port_;
  std::string reply_ = "1.0.0.1C";
  std::string body_;
  std::string contentType_;
};

TEST_F(HttpPostTest, PostsTheBodyAsItIsAndReturnsTheWholeReply) {
  std::string reply;
  std::string error;
  // The body contains "&", "=", "+" and "/", which a second round of form encoding would change;
  // the server must receive exactly these bytes.
  const std::string body = "Cmd=2308&PRDINF=QVTOLUPD&PKGDAT=ab+/c==";
  ASSERT_TRUE(PostToServer("127.0.0.1:" + port_, kBankServerPath, "", body, &reply, &error))
      << error;
  EXPECT_EQ(reply, "1.0.0.1C");
  EXPECT_EQ(body_, body);
  EXPECT_EQ(contentType_, "application/x-www-form-urlencoded");

  reply_.clear();
  ASSERT_TRUE(
      PostToServer("127.0.0.1:" + port_, kBankServerPath, "NONEPROXY", "x", &reply, &error));
  EXPECT_EQ(reply, "");
}

TEST_F(HttpPostTest, FailuresNameTheStepInsideTheCommunicationFailureText) {
  // A preset value shows that a refused status leaves the caller's reply as it was.
  std::string reply = "untouched";
  std::string error;
  for (const char* status : {"302", "500", "404"}) {
    EXPECT_FALSE(PostToServer("127.0.0.1:" + port_, std::string("status/") + status, "", "x",
                              &reply, &error));
    EXPECT_EQ(error, Failure(false, "dwStatusCode")) << status;
  }
  EXPECT_EQ(reply, "untouched");

  // Nothing listens on port 1; a host that would change the address is refused unsent.
  EXPECT_FALSE(PostToServer("127.0.0.1:1", kBankServerPath, "", "x", &reply, &error));
  EXPECT_EQ(error, Failure(false, "InternetConnect"));
  EXPECT_FALSE(PostToServer("evil.example/x?:80", kBankServerPath, "", "x", &reply, &error));
  EXPECT_EQ(error, Failure(false, "InternetConnect"));
  // A null reply pointer is refused with a message of its own, which carries neither the HTTPS
  // mark nor a step name.
  EXPECT_FALSE(HttpPost("", {true, "127.0.0.1", port_}, kBankServerPath, "x", nullptr, &error));
  EXPECT_EQ(error, "QVCM160 " + platform::Cp936(u8"通讯故障(#13)"));
}

TEST(HttpsPostTest, TrustsOnlyTheBanksRootsAndMarksHttpsFailures) {
  qvtest::TestInstallation installation;
  auto key = comm_test::MakeRsaKey(2048);
  const std::string certificate = comm_test::LoopbackCertificatePem(key.get());
  // The server presents the same certificate that is later written to BankRoots.pem, so that file
  // is what turns the refusal into a success.
  LocalHttpServer server(certificate, comm_test::PrivateKeyPem(key.get()));
  server.Server().Post("/QV4Servlet/QVServer",
                       [](const httplib::Request& req, httplib::Response& res) {
                         res.set_content("secure:" + req.body, "text/plain");
                       });
  // The time the request takes on a busy machine is not what this test checks.
  server.WaitForSlowClients();
  installation.SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                        kUpdaterHttpTimeoutSetting, "300000");
  const PostTarget target{true, "127.0.0.1", server.Start()};
  std::string reply;
  std::string error;
  // Without the bank's roots the server's certificate is refused.
  EXPECT_FALSE(HttpPost("", target, kBankServerPath, "q", &reply, &error));
  EXPECT_EQ(error, Failure(true, "HttpSendRequest"));

  // The roots file is written after a failed request in the same process, so the client must look
  // for it again on the next request and not keep the earlier result.
  ASSERT_TRUE(platform::DefaultFileSystem()
                  .WriteFile(installation.File("Bin/BankRoots.pem"), certificate)
                  .ok());
  ASSERT_TRUE(HttpPost("", target, kBankServerPath, "q", &reply, &error)) << error;
  EXPECT_EQ(reply, "secure:q");
}

}  // namespace
}  // namespace updater
