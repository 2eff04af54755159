// Real session threads report their users' requests into the process's statistics through the
// sessions' monitoring seam, and the run information reads a live session's figures.
#include <gtest/gtest.h>

#include "manager/core/sessions/monitoring_seam.h"
#include "manager/monitoring/stats/qvsdk_user_log.h"
#include "manager/monitoring/stats/run_info.h"
#include "support/session_fixture.h"

namespace {

// Turns the statistics on for the session and supplies the user and corporation numbers through
// the session's store.
class StatisticsOnStore final : public SessionStore {
 public:
  std::string UserNumber() override { return "U7"; }
  std::string CorporationNumber() override { return "C1"; }
  std::string StatisticsSwitch() override { return "ON"; }
};

// Labels come back as their ids, so the expected text needs no label table.
class IdLabels : public RunInfoServices {
 public:
  int32_t RequestCount() override { return 0; }
  int32_t FailedRequestCount() override { return 0; }
  std::string Label(const std::string& id) override { return id; }
  std::string FunctionDisplayName(const std::string&) override { return ""; }
  std::string InCurrentCharset(const std::string& text) override { return text; }
  int64_t Now() override { return 0; }
};

class SessionStatisticsTest : public SessionFixture {
 protected:
  // Clearing the seam first yields the one installed before, which the destructor puts back so
  // that later tests are not left with the statistics seam.
  SessionStatisticsTest() : before_(InstallMonitoring(nullptr)) { InstallStatisticsMonitoring(); }
  ~SessionStatisticsTest() override { InstallMonitoring(before_); }

  MonitoringSeam* before_;
  StatisticsOnStore statistics_store_;
};

TEST_F(SessionStatisticsTest, RequestsOfALoggedInUserAreCountedWithTheirFailures) {
  // The callback returns 0 for both requests, so the exchange itself succeeds; "<bad/>" fails only
  // through the "1" in its reply, which also carries the function and message that form the
  // failure key "Pay+refused".
  sdk_.SetXmlComm([&](const std::string& request, std::string& reply, std::string&) {
    reply = request == "<bad/>" ? ReplyPacket("Pay", "1", "", "refused") : ReplyPacket("F", "0");
    return 0;
  });
  SessionContext context = Context();
  // The store has to be in the context before the login that uses it.
  context.store = &statistics_store_;
  auto session = LogIn(context);
  ASSERT_TRUE(session->IsLoggedIn());
  const QVProperty user = session->GetLoginProperty();

  for (const char* request : {"<ok/>", "<bad/>"}) {
    QVString reply, error;
    QVProperty answered_user;
    int32_t seconds = 0, milliseconds = 0;
    QVSdkMain::SubmitRequest(session.get(), request, "F", reply, error, seconds, answered_user,
                             milliseconds);
  }

  const StatisticsGroups groups = QVSdkUserLog::Instance().Statistics().Snapshot();
  // The group is looked up by the corporation number in the session's own login properties, not by
  // a fixed text.
  const auto group = groups.find(user.GetValue("CORNBR"));
  ASSERT_NE(group, groups.end());
  // The reference points into the local snapshot, which must outlive it.
  const QVSdkInfo& info = group->second.at("ann");
  EXPECT_EQ(info.ReqCnt, 2);
  EXPECT_EQ(info.ReqFail, 1);
  // "<ok/>" has 5 bytes and "<bad/>" has 6.
  EXPECT_EQ(info.ReqByte, 11u);  // the bytes of both request texts
  EXPECT_EQ(info.Failures, (std::map<std::string, int32_t>{{"Pay+refused", 1}}));

  RunInfo run_info(std::make_unique<IdLabels>());
  // rfind with position 0 can match only at the start, so this compares the opening lines and
  // leaves the rest of the session text open.
  EXPECT_EQ(
      run_info.GetSessionText(session.get()).rfind("---------------\rSDKM183:2\rSDKM184:1\r", 0),
      0u);
  map_.Remove("ann");
}

}  // namespace
