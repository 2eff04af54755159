// The run information's counts after ERP requests through the whole manager: the account list,
// answered in the RESPONSE layout of its DATTYP "1", counts for its user as a request that did
// not fail, and a refusal of the bank counts once for the user and once in the summary; a refused
// request of the manager's forms counts for the user alone.
#include <gtest/gtest.h>

#include <string>

#include "manager/core/options/message_text.h"
#include "manager/core/processing/process_request.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/send_session_request.h"
#include "manager/monitoring/stats/run_info.h"
#include "manager_host_test.h"

namespace {

using RunCountsTest = manager_e2e::ManagerHostTest;

// The line of the session text that carries the label's count, "" when none does.
std::string CountLine(const std::string& text, const std::string& label_id) {
  const std::string label = MessageText(label_id, true) + ":";
  const size_t at = text.find("\r" + label);
  if (at == std::string::npos) return "";
  const size_t end = text.find('\r', at + 1);
  return text.substr(at + 1, end - at - 1);
}

TEST_F(RunCountsTest, ASuccessCountsNoFailureAndARefusalOne) {
  const int port = manager_.StartService("HTTP");
  ASSERT_NE(port, 0) << manager_.LogText();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(manager_.LogIn(user)) << manager_.LogText();
  const std::shared_ptr<QVSdkMain> session = manager_.form().Sessions().Find(user.loginName);
  ASSERT_NE(session, nullptr);
  RunInfo info(SystemRunInfoServices());
  const int failed_before = manager::GetFailedRequestCount();

  const std::string answer =
      manager_e2e::PostOverHttp(port, manager_e2e::AccountListRequest(user.loginName));
  ASSERT_NE(answer.find("<RETCOD>0</RETCOD>"), std::string::npos) << answer;
  std::string text = info.GetSessionText(session.get());
  EXPECT_EQ(CountLine(text, "SDKM183"), MessageText("SDKM183", true) + ":1") << text;
  EXPECT_EQ(CountLine(text, "SDKM184"), MessageText("SDKM184", true) + ":0") << text;
  EXPECT_EQ(manager::GetFailedRequestCount(), failed_before);

  hostsim::ScriptFixedWidthReply(manager_.host(), "NTQACLST",
                                 {.errorCode = "ERR0001", .errorMessage = "refused"});
  const std::string refused =
      manager_e2e::PostOverHttp(port, manager_e2e::AccountListRequest(user.loginName));
  ASSERT_EQ(refused.find("<RETCOD>0</RETCOD>"), std::string::npos) << refused;
  text = info.GetSessionText(session.get());
  EXPECT_EQ(CountLine(text, "SDKM183"), MessageText("SDKM183", true) + ":2") << text;
  EXPECT_EQ(CountLine(text, "SDKM184"), MessageText("SDKM184", true) + ":1") << text;
  EXPECT_EQ(manager::GetFailedRequestCount(), failed_before + 1);

  // A request of the manager's own forms is the session's, not the service's: refused, it
  // counts for the user only, so the summary never shows more failed requests than received.
  const int received = manager::GetRequestCount();
  QVIniPlus request, reply;
  request.PutField("SUMMARY", "BUSCOD", "", 0);
  QVString error;
  ASSERT_EQ(SendSessionRequest(manager_.form().Sessions(), user.loginName, "ListAccount", request,
                               reply, error),
            0);
  text = info.GetSessionText(session.get());
  EXPECT_EQ(CountLine(text, "SDKM184"), MessageText("SDKM184", true) + ":2") << text;
  EXPECT_EQ(manager::GetRequestCount(), received);
  EXPECT_EQ(manager::GetFailedRequestCount(), failed_before + 1);
}

}  // namespace
