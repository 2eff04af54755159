// The system check form as an operator uses it on a machine without a ping program, against the
// simulated bank: while a run goes on, neither a click on Exit nor the window's close ends the
// form (each shows the refusal and the form stays); the run tests the bank's server list, the
// logged-in user's server (reached by a connection to its port) and the download speed, and all
// of them pass; a server-list address the communication library cannot use is reported with a
// reason; after the run Exit closes the form.
#include <QAbstractButton>
#include <QTest>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <tuple>

#include "framework/bindings/t_qv_com.h"
#include "main_window_fixture.h"
#include "manager/forms/diagnostics/diagnostics_frms.h"
#include "manager/monitoring/check/system_check.h"
#include "support/operator_thread.h"

namespace {

using manager::TfrmSystemCheck;
using ui_test::MainWindowFixture;
using ui_test::OperatorThread;
using namespace std::chrono_literals;

// The programs of the check as on a machine without ping: "ping" cannot be started; every other
// program runs, but waits while the operator holds the run (at most a minute, or until the run
// is cancelled), so that the run is surely in progress while the operator tries to close.
class NoPingRunner final : public probes::CommandRunner {
 public:
  void Hold(bool held) {
    {
      std::lock_guard guard(lock_);
      held_ = held;
    }
    released_.notify_all();
  }

  bool Run(const probes::CommandLine& command, std::string& output,
           const probes::CancelCheck& cancel) override {
    if (!command.empty() && command.front() == "ping") return false;
    {
      std::unique_lock guard(lock_);
      const auto end = std::chrono::steady_clock::now() + 60s;
      while (held_ && std::chrono::steady_clock::now() < end && !(cancel && cancel())) {
        released_.wait_for(guard, 100ms);
      }
    }
    return probes::DefaultCommandRunner().Run(command, output, cancel);
  }

 private:
  std::mutex lock_;
  std::condition_variable released_;
  bool held_ = false;
};

class SystemCheckOperatorTest : public MainWindowFixture {
 protected:
  // The check is made before the window starts it, with the programs above.
  void BeforeOpening() override {
    QVSdkSystemCheck::Instance(std::make_unique<syscheck::ProcessCheckServices>(
        g_QVCom, [this] { return host_->form().Sessions().Size() > 0; }, runner_));
  }

  // The form's result lines as they stand (code page 936, as the form holds them).
  static std::vector<std::string> ResultLines(TfrmSystemCheck& check) {
    std::vector<std::string> lines;
    for (int i = 0; i < check.redResult->Lines().Count(); ++i)
      lines.push_back(check.redResult->Lines()[i]);
    return lines;
  }

  static int LinesEqualTo(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }

  static int LinesStartingWith(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) count += line.rfind(text, 0) == 0 ? 1 : 0;
    return count;
  }

  // The operator tries to end the form while it runs; the refusal's text, and whether the form
  // is still open and running afterwards.
  std::pair<std::string, bool> RefusedWhileRunning(OperatorThread& op,
                                                   const std::function<void()>& attempt,
                                                   TfrmSystemCheck* check) {
    auto refusal = std::make_shared<std::string>();
    op.Look([refusal] { ui_test::AnswerNextBox("OK", refusal.get()); });
    op.Act(attempt);
    op.WaitFor([refusal] { return !refusal->empty(); }, 10s);
    bool open = false;
    op.Look([&] {
      open = Owned<TfrmSystemCheck>("frmSystemCheck") == check && check->Widget()->isVisible() &&
             check->Core().Running();
    });
    return {*refusal, open};
  }

  NoPingRunner runner_;
};

TEST_P(SystemCheckOperatorTest, ClosingIsRefusedWhileItRunsAndTheServerTestsPassWithoutPing) {
  ui_test::AnswerNextBox("OK");
  Click(form_->ToolButtonStart);
  ASSERT_TRUE(LogIn(hostsim::TestUsers().front())) << host_->LogText();
  runner_.Hold(true);
  // The user's server: the host, as its server list names it ("127.0.0.1:<port>").
  const std::string list = platform::ReadSetting("HostListUrl");
  const size_t from = list.find("://") + 3;
  const std::string entry = list.substr(from, list.find('/', from) - from);
  ASSERT_EQ(entry.rfind("127.0.0.1:", 0), 0u) << list;

  std::string exitRefusal, closeRefusal;
  std::vector<std::string> passed, unusable;
  TfrmSystemCheck* check = nullptr;
  OperatorThread op([&](OperatorThread& me) {
    ASSERT_TRUE(me.WaitFor([&] {
      check = Owned<TfrmSystemCheck>("frmSystemCheck");
      return check != nullptr && check->Widget()->isVisible() && check->Core().Running();
    })) << "the form did not start its check";
    bool open = false;
    std::tie(exitRefusal, open) = RefusedWhileRunning(
        me, [&] { QTest::mouseClick(check->btnExit->Widget(), Qt::LeftButton); }, check);
    ASSERT_TRUE(open) << "Exit ended the form while the check ran";
    std::tie(closeRefusal, open) = RefusedWhileRunning(
        me, [&] { check->Widget()->close(); }, check);
    ASSERT_TRUE(open) << "the window's close ended the form while the check ran";

    runner_.Hold(false);
    ASSERT_TRUE(me.WaitFor([&] { return !check->Core().Running(); }, 120s));
    me.Look([&] { passed = ResultLines(*check); });

    // A server-list address the library cannot use: the failure names its reason.
    host_->installation().SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                                   "HostListUrl", "https://");
    me.Act([&] { QTest::mouseClick(check->btnSystemCheck->Widget(), Qt::LeftButton); });
    // Such a run can start and end between two looks: its end is told by its results, which
    // take the place of the first run's.
    ASSERT_TRUE(me.WaitFor(
        [&] { return !check->Core().Running() && ResultLines(*check) != passed; }, 120s));
    me.Look([&] { unusable = ResultLines(*check); });

    me.Act([&] { QTest::mouseClick(check->btnExit->Widget(), Qt::LeftButton); });
    EXPECT_TRUE(me.WaitFor([&] { return Owned<TfrmSystemCheck>("frmSystemCheck") == nullptr; }))
        << "Exit after the run closes the form";
  });
  ChooseMenuItem("T1");
  op.Finish();

  EXPECT_EQ(exitRefusal, ui_test::Shown("SDKM163", false));
  EXPECT_EQ(closeRefusal, ui_test::Shown("SDKM163", false));

  const std::string joined = ui_test::Joined(passed);
  // The server list answered; the server took a connection in place of the ping, answered its
  // test page five times alike, and gave its speed-test file.
  const std::string address = "127.0.0.1";
  EXPECT_EQ(LinesEqualTo(passed, MessageText("SDKM118", true)), 1) << joined;
  EXPECT_EQ(LinesEqualTo(passed, MessageText("SDKM276  ;" + entry, true)), 1) << joined;
  EXPECT_EQ(LinesStartingWith(passed, MessageText("SDKM156  ;" + address, true)), 5) << joined;
  EXPECT_EQ(LinesEqualTo(passed, MessageText("SDKM123  ;" + address, true)), 1) << joined;
  EXPECT_EQ(LinesStartingWith(passed,
                              MessageText("SDKM161", true) + entry + MessageText("SDKM162", true)),
            1)
      << joined;
  for (const std::string& failure :
       {MessageText("SDKM119", true), MessageText("SDKM120  ;" + address, true),
        MessageText("SDKM160", true), MessageText("SDKM277  ;" + entry, true)}) {
    EXPECT_EQ(LinesStartingWith(passed, failure), 0) << failure << "\n" << joined;
  }

  const std::string failed = MessageText("SDKM119", true);
  int reasons = 0;
  for (const std::string& line : unusable) {
    if (line.rfind(failed, 0) == 0 && line.size() > failed.size() + 10) ++reasons;
  }
  EXPECT_EQ(reasons, 1) << ui_test::Joined(unusable);
}

INSTANTIATE_TEST_SUITE_P(Languages, SystemCheckOperatorTest,
                         ::testing::Values("Simplified Chinese", "English"), [](const auto& info) {
                           return info.param == "English" ? "English" : "Chinese";
                         });

}  // namespace
