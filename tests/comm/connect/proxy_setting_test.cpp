// The proxy setting of InitCom: its normalised stored form, the password deciphered only for a
// request, and the clear credentials reaching a named proxy on loopback.
#include <mutex>

#include "comm/connect/proxy_password.h"
#include "comm/state/com_messages.h"
#include "framework/types/base64.h"
#include "host_fixture.h"
#include "local_http_server.h"

namespace {

using comm_test::FailureOf;

class ProxySettingTest : public comm_test::HostFixture {
 protected:
  // The base set-up comes first because it loads the crypto module from which the cipher entry is
  // bound.
  void SetUp() override {
    HostFixture::SetUp();
    rc4_ =
        reinterpret_cast<QvCryptRc4CryptFn>(platform::BindByOrdinal(crypto_, kQvCryptOrdRc4Crypt));
    ASSERT_NE(rc4_, nullptr);
  }

  // The stored form of a password: RC4 under the codec key, then Base64.
  std::string Stored(const std::string& password) {
    // RC4 is a stream cipher, so the output is as long as the password. The entry takes the
    // address of the output pointer and fills this presized string through it.
    std::string cipher(password.size(), '\0');
    char* out = cipher.data();
    EXPECT_EQ(rc4_(password.data(), static_cast<int32_t>(password.size()), &out, "qzt417"), 1);
    return Base64::Encode(cipher);
  }

  QvCryptRc4CryptFn rc4_ = nullptr;
};

TEST_F(ProxySettingTest, OnlyAThreeFieldSettingHasItsPasswordDeciphered) {
  // The ";" in this password is harmless in the stored form, since Base64 has no such character
  // and the setting still splits into three fields.
  const std::string stored = Stored("s3cret;pw");
  EXPECT_EQ(qvcom::DecodeProxyPassword(stored, rc4_), "s3cret;pw");
  EXPECT_EQ(qvcom::DecodeProxyPassword("", rc4_), "");

  const std::string threeFields = "proxy.bank.test:8080;alice;" + Stored("s3cret");
  struct Case {
    std::string stored, forRequest;
  };
  // Only exactly two semicolons lead to deciphering, even when host and user are empty as in ";;".
  // With one or three semicolons the text passes through unchanged, the last case with its
  // password still in stored form.
  const Case cases[] = {
      {"", "PROXYAUTO"},
      {"PROXYAUTO", "PROXYAUTO"},
      {"NONEPROXY", "NONEPROXY"},
      {threeFields, "proxy.bank.test:8080;alice;s3cret"},
      {";;" + Stored("x"), ";;x"},
      {"proxy.bank.test:8080;alice", "proxy.bank.test:8080;alice"},
      {threeFields + ";more", threeFields + ";more"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvcom::ClearProxyForRequest(c.stored, rc4_), c.forRequest) << c.stored;
    // Normalising changes the empty setting alone and leaves the password enciphered; the clear
    // form exists only in the request variant.
    EXPECT_EQ(qvcom::NormaliseProxySetting(c.stored), c.stored.empty() ? "PROXYAUTO" : c.stored);
  }
}

TEST_F(ProxySettingTest, NamedProxyReceivesTheClearCredentials) {
  comm_test::LocalHttpServer proxy;
  std::mutex mutex;
  std::string authorization, target;
  // The handler runs on a thread of the proxy server, hence the lock here and around the checks
  // below.
  proxy.Server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    authorization = request.get_header_value("Proxy-Authorization");
    target = request.target;
    // Refusing the host list ends the discovery there, so the credentials can be checked without a
    // handshake and Prepare reports an unreachable host.
    response.status = 502;
  });
  const std::string proxyPort = proxy.Start();
  qvcom::ThreadGlobalData state;
  EXPECT_EQ(
      Prepare(state, Parameters(Server(), "127.0.0.1:" + proxyPort + ";alice;" + Stored("s3cret"))),
      qvcom::ComMessage(qvcom::kHostUnreachableId));
  std::lock_guard lock(mutex);
  EXPECT_EQ(authorization, "Basic " + Base64::Encode("alice:s3cret"));
  EXPECT_NE(target.find("QuayView/QVHOSTS.TXT"), std::string::npos) << target;
}

TEST_F(ProxySettingTest, ChannelPostsTravelThroughTheNamedProxy) {
  // A proxy that forwards to the simulated host and notes the credentials of every request.
  comm_test::LocalHttpServer proxy;
  std::mutex mutex;
  std::vector<std::string> authorizations;
  const auto pathOf = [](const std::string& target) {
    const size_t start = target.find('/', target.find("//") + 2);
    return target.substr(start);
  };
  const auto note = [&](const httplib::Request& request) {
    std::lock_guard lock(mutex);
    authorizations.push_back(request.get_header_value("Proxy-Authorization"));
  };
  proxy.Server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    note(request);
    httplib::Client host("127.0.0.1", std::stoi(port_));
    const auto answer = host.Get(pathOf(request.target));
    // A host that gives no answer becomes an empty body, which the client then has to reject
    // itself.
    response.set_content(answer ? answer->body : "", "text/plain");
  });
  proxy.Server().Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
    note(request);
    httplib::Client host("127.0.0.1", std::stoi(port_));
    const auto answer =
        host.Post(pathOf(request.target), request.body, "application/x-www-form-urlencoded");
    response.set_content(answer ? answer->body : "", "application/octet-stream");
  });
  const std::string proxyPort = proxy.Start();

  qvcom::ThreadGlobalData state;
  ASSERT_EQ(
      Prepare(state, Parameters(Server(), "127.0.0.1:" + proxyPort + ";alice;" + Stored("s3cret"))),
      "");
  std::lock_guard lock(mutex);
  // The minimum also keeps the loop below from passing on an empty list, as it would if the posts
  // bypassed the proxy.
  ASSERT_GE(authorizations.size(), 5u) << "host list, handshake, test, definitions, clock";
  for (const std::string& authorization : authorizations)
    EXPECT_EQ(authorization, "Basic " + Base64::Encode("alice:s3cret"));
}

}  // namespace
