// An ERP system's account-list request through the whole manager over each service type: the
// service, the request processor, the user's queue and session thread, the built QVSDK (its
// legacy account list), QVCom's channel to the simulated host, and back. The host answers the
// same accounts every time, so the response is compared byte for byte with its golden file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <string>

#include "manager_host_test.h"
#include "support/raw_client.h"

namespace {

std::string PostHttps(int port, const std::string& packet) {
  httplib::SSLClient client("127.0.0.1", port);
  client.enable_server_certificate_verification(false);
  client.set_read_timeout(30, 0);
  return manager_e2e::AnswerBody(client.Post("/", packet, "text/xml"));
}

std::string PostHttpWeb(int port, const std::string& packet) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30, 0);
  return manager_e2e::AnswerBody(client.Post("/", httplib::Params{{"REQDATA", packet}}));
}

// One framed exchange; the answer without its 8-byte header, which is checked here.
std::string SendSocket(int port, const std::string& packet) {
  std::string header = std::to_string(packet.size());
  header.resize(8, ' ');
  RawClient client(port);
  if (!client.connected() || !client.Send(header + packet)) return "no connection";
  const std::string framed = client.ReadAll(std::chrono::seconds(30));
  if (framed.size() < 8) return "short answer: " + framed;
  std::string length = std::to_string(framed.size() - 8);
  length.resize(8, ' ');
  EXPECT_EQ(framed.substr(0, 8), length);
  return framed.substr(8);
}

struct ServiceCase {
  const char* type;
  std::string (*send)(int port, const std::string& packet);
};

class AccountRequestTest : public manager_e2e::ManagerHostTest,
                           public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(AccountRequestTest, TheAccountListComesBackByteForByte) {
  const ServiceCase& service = GetParam();
  const int port = manager_.StartService(service.type);
  ASSERT_NE(port, 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();

  const std::string answer = service.send(port, manager_e2e::AccountListRequest(user.loginName));
  EXPECT_EQ(answer, manager_e2e::Golden("account_list_response.xml"));
  // The bank saw the account list transaction for the user; a session's keep-alive may come after
  // it on a slow machine.
  const auto requests = hostsim::FixedWidthRequests(manager_.host());
  const auto account_list =
      std::find_if(requests.rbegin(), requests.rend(),
                   [](const auto& request) { return request.interfaceName == "NTQACLST"; });
  ASSERT_NE(account_list, requests.rend());
  EXPECT_EQ(account_list->userNumber, user.userNumber);
}

INSTANTIATE_TEST_SUITE_P(EveryServiceType, AccountRequestTest,
                         ::testing::Values(ServiceCase{"HTTP", manager_e2e::PostOverHttp},
                                           ServiceCase{"HTTPS", PostHttps},
                                           ServiceCase{"HTTPWEB", PostHttpWeb},
                                           ServiceCase{"SOCKET", SendSocket}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
