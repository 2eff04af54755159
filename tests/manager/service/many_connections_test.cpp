#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>

#include "installation/built_paths.h"
#include "manager/core/mainform/main_form_core.h"
#include "support/session_fixture.h"

extern char** environ;

namespace {

// 1,000 clients at once and a few slow senders, driven from a separate process: every
// well-formed request reaches QVSDK through the user's session and is answered; the slow senders
// are dropped after the read time-out and hold no worker.
class ManyConnectionsTest : public SessionFixture {
 protected:
  ManyConnectionsTest() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
};

TEST_F(ManyConnectionsTest, EveryWellFormedRequestIsAnsweredAndSlowSendersAreDropped) {
  sdk_.alive_after_login = true;
  sdk_.SetXmlComm([](const std::string& request, std::string& reply, std::string&) {
    reply = "<answer>" + request + "</answer>";
    return 0;
  });
  ServiceLimits limits;
  limits.connection_workers = 16;
  limits.request_read_timeout = std::chrono::milliseconds(1500);
  MainFormCore form(port_, Context(), limits);
  form.SetListenAddress("127.0.0.1");
  port_.SetOption("ServiceType", "HTTP");
  port_.SetOption("ServicePort", "0");
  port_.SetOption("MaxQueueSize", "100");
  port_.SetProcessor([&form](const std::string& request, RequestValues& values) {
    auto session = form.Sessions().Find("ann");
    if (session == nullptr) return std::string("no session");
    QVString reply, error;
    QVSdkMain::SubmitRequest(session.get(), request, "F", reply, error, values.waitSeconds,
                             values.user, values.waitMilliseconds);
    return std::string(reply);
  });
  form.LogIn();
  for (uint32_t number : {kSessionLoginState, kSessionLoginDone}) {
    auto message = WaitForPost(number);
    form.HandleMessage(message);
  }
  ASSERT_TRUE(form.Sessions().Contains("ann"));
  ASSERT_TRUE(form.StartService());

  const std::string port = std::to_string(form.BoundPort());
  std::vector<std::string> arguments{QV_MANAGER_LOAD_CLIENT, port, "1000", "3"};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, QV_MANAGER_LOAD_CLIENT, nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the client's line above";
  form.FormClose();
}

}  // namespace
