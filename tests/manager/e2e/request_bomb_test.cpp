// A hostile client's compressed request against the whole manager over HTTP and HTTPS: a body of
// 400 KB that would inflate to 400 MB is refused from its header with the manager's error packet,
// the manager's memory does not grow by what it would inflate to, and a good account-list request
// is answered right after.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "bombs/deflate_bomb.h"
#include "bombs/peak_memory.h"
#include "manager_host_test.h"

namespace {

struct ServiceCase {
  const char* type;
  bool tls;
};

class RequestBombTest : public manager_e2e::ManagerHostTest,
                        public ::testing::WithParamInterface<ServiceCase> {
 protected:
  std::unique_ptr<httplib::ClientImpl> Client(int port) const {
    std::unique_ptr<httplib::ClientImpl> client;
    if (GetParam().tls) {
      auto tls = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
      tls->enable_server_certificate_verification(false);
      client = std::move(tls);
    } else {
      client = std::make_unique<httplib::ClientImpl>("127.0.0.1", port);
    }
    client->set_read_timeout(30, 0);
    return client;
  }
};

TEST_P(RequestBombTest, AGzipBombIsRefusedUninflatedAndAGoodRequestIsAnsweredAfterIt) {
  constexpr uint64_t kInflated = 400ull << 20;
  const std::string bomb = bombs::GzipOfZeros(kInflated);
  ASSERT_LT(bomb.size(), 512u << 10);
  // The bomb is real: a small one of the same making inflates to its size.
  ASSERT_EQ(bombs::GunzippedSize(bombs::GzipOfZeros(4 << 20)), 4u << 20);

  const int port = manager_.StartService(GetParam().type);
  ASSERT_NE(port, 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();

  const bombs::PeakGrowth peak;
  auto refused = Client(port)->Post("/", {{"Content-Encoding", "gzip"}}, bomb, "text/xml");
  ASSERT_TRUE(refused) << httplib::to_string(refused.error());
  EXPECT_EQ(refused->status, 200);
  EXPECT_NE(refused->body.find("<RETCOD>-1</RETCOD>"), std::string::npos) << refused->body;
  EXPECT_NE(refused->body.find("SDKM236"), std::string::npos) << refused->body;
  EXPECT_LT(peak.Growth(), 64u << 20);

  auto good = Client(port)->Post("/", manager_e2e::AccountListRequest(user.loginName), "text/xml");
  EXPECT_EQ(manager_e2e::AnswerBody(good), manager_e2e::Golden("account_list_response.xml"));
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, RequestBombTest,
                         ::testing::Values(ServiceCase{"HTTP", false}, ServiceCase{"HTTPS", true}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
