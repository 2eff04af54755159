#include "manager/core/mainform/main_form_core.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "installation/test_installation.h"
#include "manager/core/service/socket_exchange.h"
#include "manager/core/sessions/abandoned_work.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/exchange_cancel.h"
#include "qvplatform/login_dialog_forms.h"
#include "qvplatform/process_seam.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "support/raw_client.h"
#include "support/session_fixture.h"
#include "support/tls_test_files.h"

namespace {

using platform::MessageBoxIcon;

// The value of one element of a packet text ("" when absent).
std::string Element(const std::string& packet, const std::string& name) {
  const size_t start = packet.find("<" + name + ">");
  const size_t end = packet.find("</" + name + ">");
  if (start == std::string::npos || end == std::string::npos) return "";
  return packet.substr(start + name.size() + 2, end - start - name.size() - 2);
}

class MainFormCoreTest : public SessionFixture {
 protected:
  MainFormCoreTest() {
    form_.SetListenAddress("127.0.0.1");
    // A processing that routes by LGNNAM to the user's session, as the manager's does.
    port_.SetProcessor([this](const std::string& request, RequestValues& values) {
      auto session = form_.Sessions().Find(Element(request, "LGNNAM"));
      if (session == nullptr) return std::string("ERR -1 SDKM013");
      QVString reply, error;
      const int32_t result =
          QVSdkMain::SubmitRequest(session.get(), request, Element(request, "FUNNAM"), reply, error,
                                   values.waitSeconds, values.user, values.waitMilliseconds);
      return result == 0 ? std::string(reply) : "ERR " + std::to_string(result) + " " + error;
    });
    sdk_.SetXmlComm([](const std::string& request, std::string& reply, std::string&) {
      reply = ReplyPacket(Element(request, "FUNNAM"), "0");
      return 0;
    });
  }

  // Logs a user in through the form and delivers the sessions' posts to it.
  void LogInThroughForm() {
    form_.LogIn();
    for (uint32_t number : {kSessionLoginState, kSessionLoginDone}) {
      auto message = WaitForPost(number);
      form_.HandleMessage(message);
    }
  }

  std::vector<std::string> BoxTexts(MessageBoxIcon icon) const {
    std::vector<std::string> texts;
    for (const auto& box : ui_->MessageBoxes()) {
      if (box.icon == icon) texts.push_back(box.text);
    }
    return texts;
  }

  MainFormCore form_{port_, Context(), ServiceLimits{}};
};

TEST_F(MainFormCoreTest, AnErpRequestOverHttpReachesQvsdkThroughTheUsersSession) {
  port_.SetOption("ServiceType", "HTTP");
  port_.SetOption("ServicePort", "0");
  ASSERT_TRUE(form_.StartService());
  EXPECT_EQ(form_.ServiceStateText(), "HTTPSDKM047  ;0");
  LogInThroughForm();
  ASSERT_TRUE(form_.Sessions().Contains("ann"));
  ASSERT_EQ(form_.Rows().size(), 1u);
  EXPECT_EQ(form_.Rows()[0].user_name, "Ann");

  httplib::Client client("127.0.0.1", form_.BoundPort());
  const std::string request =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM>"
      "<LGNNAM>ann</LGNNAM><DATTYP>2</DATTYP></INFO></ZRTSDKPGK>";
  auto answer = client.Post("/", request, "text/xml");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, ReplyPacket("GetAccInfo", "0"));

  form_.LogOut("ann");
  EXPECT_EQ(sdk_.logouts.load(), 1);
  EXPECT_TRUE(form_.Rows().empty());
  EXPECT_EQ(client.Post("/", request, "text/xml")->body, "ERR -1 SDKM013");
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
  EXPECT_TRUE(form_.StopService());
  EXPECT_FALSE(form_.IsServiceRunning());
}

TEST_F(MainFormCoreTest, TheSocketTypeStartsTheSocketService) {
  port_.SetOption("ServiceType", "SOCKET");
  port_.SetOption("ServicePort", "0");
  ASSERT_TRUE(form_.StartService());
  RawClient client(form_.BoundPort());
  client.Send("00000005<x/>!");
  EXPECT_EQ(client.ReadAll(), "14      ERR -1 SDKM013");
}

// Any other non-empty type, "Http" in another letter case too, is a plain HTTP service that
// takes the request from the parameter REQDATA, as HTTPWEB does.
TEST_F(MainFormCoreTest, AnyOtherTypeStartsAnHttpServiceReadAsHttpWeb) {
  port_.SetProcessor([](const std::string& request, RequestValues&) { return "read:" + request; });
  port_.SetOption("ServicePort", "0");
  for (const char* type : {"Http", "FTP"}) {
    port_.SetOption("ServiceType", type);
    ASSERT_TRUE(form_.StartService()) << type;
    EXPECT_EQ(form_.ServiceStateText(), std::string(type) + "SDKM047  ;0");
    httplib::Client client("127.0.0.1", form_.BoundPort());
    const auto form_post = client.Post("/", httplib::Params{{"REQDATA", "<x/>"}});
    ASSERT_TRUE(form_post) << type;
    EXPECT_EQ(form_post->body, "read:<x/>");
    // The body alone is no request text here.
    const auto body_post = client.Post("/", "<x/>", "text/xml");
    ASSERT_TRUE(body_post) << type;
    EXPECT_EQ(body_post->body, "read:");
    ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
    EXPECT_TRUE(form_.StopService()) << type;
  }
}

TEST_F(MainFormCoreTest, StartRefusals) {
  struct Case {
    const char* type;
    const char* port;
    const char* expected_box;
  };
  const Case cases[] = {
      {"", "8080", "SDKM034 SDKM034"},
      {"HTTP", "", "SDKM016 SDKM016"},
  };
  for (const Case& c : cases) {
    port_.SetOption("ServiceType", c.type);
    port_.SetOption("ServicePort", c.port);
    // The refusal is logged and told before its box, which may wait for the operator for long.
    size_t boxes_when_told = SIZE_MAX;
    EXPECT_FALSE(form_.StartService(true, [&] {
      boxes_when_told = BoxTexts(MessageBoxIcon::kInformation).size();
    })) << c.type;
    EXPECT_EQ(BoxTexts(MessageBoxIcon::kInformation).back(), c.expected_box) << c.type;
    EXPECT_EQ(boxes_when_told + 1, BoxTexts(MessageBoxIcon::kInformation).size()) << c.type;
    EXPECT_EQ(form_.LogList().back().text, c.expected_box) << c.type;
    EXPECT_EQ(form_.LogList().back().level, 1) << c.type;
    EXPECT_TRUE(port_.SysLogContains(c.expected_box)) << c.type;
  }
  EXPECT_FALSE(form_.IsServiceRunning());
}

TEST_F(MainFormCoreTest, AFailedActivationShowsSdkm061AndStaysStopped) {
  qvtest::TestInstallation installation;
  port_.SetOption("ServiceType", "HTTPS");
  port_.SetOption("ServicePort", "0");
  const std::string folder = installation.NewFolder("tls");
  form_.SetTlsFilesSource([folder] {
    return TlsFiles{folder + "QVSdkSSL.key", folder + "QVSdkSSL.crt", folder + "QVSdkSSL.pem"};
  });
  // The reason reaches the system log before the box shows: a program ended while the box is
  // open still leaves it there.
  bool logged_before_the_box = false;
  EXPECT_FALSE(form_.StartService(true, [&] {
    logged_before_the_box =
        BoxTexts(MessageBoxIcon::kError).empty() && port_.SysLogContains("QVSdkSSL.key");
  }));
  EXPECT_TRUE(logged_before_the_box);
  ASSERT_FALSE(BoxTexts(MessageBoxIcon::kError).empty());
  EXPECT_EQ(BoxTexts(MessageBoxIcon::kError).back().rfind("SDKM061", 0), 0u);

  WriteTlsTestFiles(folder, "807162");
  EXPECT_TRUE(form_.StartService()) << "the default key password opens the key";

  form_.SetStartRefusal("QVCom.dll could not be loaded");
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
  form_.StopService();
  EXPECT_FALSE(form_.StartService());
  EXPECT_NE(BoxTexts(MessageBoxIcon::kError).back().find("QVCom.dll"), std::string::npos);
}

TEST_F(MainFormCoreTest, ASecondSessionOfALoggedInUserIsFreedWithSdkm017) {
  LogInThroughForm();
  form_.LogIn();
  auto done = WaitForPost(kSessionLoginDone);
  form_.HandleMessage(done);
  EXPECT_EQ(BoxTexts(MessageBoxIcon::kInformation).back(), "SDKM017 SDKM017  ;ann");
  EXPECT_EQ(form_.Sessions().Size(), 1u);
  EXPECT_EQ(sdk_.logouts.load(), 0);
}

// Passes everything to another user interface; a session's 1125 is held up after it is posted, as
// a slow session thread would be.
class SlowLoginDonePosts final : public platform::UserInterface {
 public:
  explicit SlowLoginDonePosts(std::shared_ptr<platform::UserInterface> target)
      : target_(std::move(target)) {}
  platform::MessageBoxButton ShowMessageBox(const platform::MessageBoxRequest& request) override {
    return target_->ShowMessageBox(request);
  }
  std::optional<platform::FileDialogChoice> ShowFileDialog(
      const platform::FileDialogRequest& request) override {
    return target_->ShowFileDialog(request);
  }
  std::optional<std::string> ShowFolderDialog(
      const platform::FolderDialogRequest& request) override {
    return target_->ShowFolderDialog(request);
  }
  void ShowBalloonTip(const platform::BalloonTipRequest& request) override {
    target_->ShowBalloonTip(request);
  }
  bool PostToMainForm(platform::PostedMessage message) override {
    const bool done = message.number == kSessionLoginDone;
    const bool accepted = target_->PostToMainForm(std::move(message));
    if (done) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return accepted;
  }
  int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text) override {
    return target_->SendToMainForm(number, argument, text);
  }

 private:
  std::shared_ptr<platform::UserInterface> target_;
};

// A failed login's session is let go without the form's thread waiting for the session's (still
// in its post here), and is joined on the form's thread once that thread has ended, never left
// to a detached thread that could still unload QVSDK when the program ends.
TEST_F(MainFormCoreTest, AFailedLoginsSessionIsJoinedByTheFormOnceItsThreadEnded) {
  platform::test_support::ScopedUserInterface slow(std::make_shared<SlowLoginDonePosts>(ui_));
  sdk_.login_result = -1;
  form_.LogIn();
  auto done = WaitForPost(kSessionLoginDone);
  ASSERT_NE(done.record, nullptr);
  auto* posted = dynamic_cast<SessionPosted*>(done.record.get());
  ASSERT_NE(posted, nullptr);
  const std::weak_ptr<QVSdkMain> session = posted->session;
  const auto start = std::chrono::steady_clock::now();
  form_.HandleMessage(done);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250))
      << "the form waited for the session's thread";
  EXPECT_EQ(form_.Sessions().Size(), 0u);
  EXPECT_FALSE(session.expired()) << "the form let go of a session whose thread still runs";
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (auto held = session.lock(); held != nullptr && !held->Ended(); held = session.lock()) {
    ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the session's thread did not end";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The next message the form handles joins it.
  platform::PostedMessage other;
  EXPECT_FALSE(form_.HandleMessage(other));
  EXPECT_TRUE(session.expired());
  EXPECT_EQ(gate_.ReservedSlots(), 0);
}

// A login whose dialog still waits for its user when the form closes: the close ends it (the
// dialog cancelled, the thread joined), and its report, which the closed form never handles,
// holds no QVSDK binding that would stay loaded until the program's exit.
TEST_F(MainFormCoreTest, ClosingEndsALoginStillWaitingForItsUser) {
  std::atomic<bool> waiting{false};
  sdk_.SetLoginHook([&waiting] {
    waiting = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!platform::LoginWaitCancelled() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  sdk_.login_result = -7;
  form_.LogIn();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!waiting && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(waiting.load());
  const auto closing = std::chrono::steady_clock::now();
  form_.FormClose();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(5))
      << "the login was not told to end";
  EXPECT_EQ(gate_.ReservedSlots(), 0) << "the login's thread was still running";
  auto done = WaitForPost(kSessionLoginDone);
  ASSERT_NE(done.record, nullptr);
  EXPECT_EQ(sdk_.bindings.load(), 0) << "the cancelled login's report keeps QVSDK loaded";
}

// A login that neither ends nor hears its cancel (stuck inside an exchange): the close waits for
// it no longer than its bound (twice the channel's time-out and the grace, here 300 ms), writes
// it to the system log as abandoned, and ends with SDKM039; the process then knows that work it
// abandoned still runs, until that thread ends by itself.
TEST_F(MainFormCoreTest, ClosingAbandonsASessionThatOutlivesTheBound) {
  char folder[] = "/tmp/qv-end-bound-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  {
    platform::FileRegistry registry(std::string(folder) + "/reg");
    platform::ScopedSeam<platform::Registry> installed(&platform::SetProcessRegistry, &registry);
    for (const char* name : {"ChannelPostTimeoutMs", "ManagerEndGraceMs"}) {
      ASSERT_EQ(registry.SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                  platform::RegValue::Sz(name, "100")),
                platform::RegStatus::kOk);
    }
    std::atomic<bool> stuck{false}, release{false};
    sdk_.SetLoginHook([&] {
      stuck = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!release && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    sdk_.login_result = -1;
    form_.LogIn("bob");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stuck && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(stuck.load());
    const auto closing = std::chrono::steady_clock::now();
    form_.FormClose();
    const auto took = std::chrono::steady_clock::now() - closing;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(5)) << "the close waited past its bound";
    EXPECT_TRUE(port_.SysLogContains("SDKM283  ;bob"));
    EXPECT_TRUE(port_.SysLogContains("SDKM039"));
    EXPECT_TRUE(AbandonedWorkRunning());
    release = true;
    const auto ends = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (AbandonedWorkRunning() && std::chrono::steady_clock::now() < ends) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(AbandonedWorkRunning()) << "the abandoned login's thread did not end";
    WaitForPost(kSessionLoginDone);
  }
  std::filesystem::remove_all(folder);
}

// The end's settings in a registry of the test's own: the channel's time-out and the grace.
class EndSettings {
 public:
  EndSettings(const char* channel_ms, const char* grace_ms) {
    char folder[] = "/tmp/qv-end-settings-XXXXXX";
    if (mkdtemp(folder) != nullptr) folder_ = folder;
    registry_ = std::make_unique<platform::FileRegistry>(folder_ + "/reg");
    installed_ = std::make_unique<platform::ScopedSeam<platform::Registry>>(
        &platform::SetProcessRegistry, registry_.get());
    for (auto [name, value] : {std::pair{"ChannelPostTimeoutMs", channel_ms},
                               std::pair{"ManagerEndGraceMs", grace_ms}}) {
      registry_->SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                          platform::RegValue::Sz(name, value));
    }
  }
  ~EndSettings() {
    installed_.reset();
    registry_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

 private:
  std::string folder_ = "/tmp/qv-end-settings";
  std::unique_ptr<platform::FileRegistry> registry_;
  std::unique_ptr<platform::ScopedSeam<platform::Registry>> installed_;
};

// How the exchange that the end cancels had gone, and the answer its request gets: SDKM286 when
// bytes of the request had gone to the bank (whether the failure comes as the call's result or, as
// QVSDK answers a failed host call, inside its reply packet), SDKM285 when nothing had gone out.
struct CancelledExchange {
  const char* name;
  bool request_sent;
  bool failure_in_packet;
  const char* answer_id;
};

class ClosingCancelsTheExchangeTest : public MainFormCoreTest,
                                      public ::testing::WithParamInterface<CancelledExchange> {};

// The request service's clients of one user at the end: the first request inside its exchange
// with the bank, the others queued behind it. The end answers the queued ones at once (SDKM285),
// cancels the exchange (its request answered as the case says), and ends well within its bound,
// with nothing abandoned.
TEST_P(ClosingCancelsTheExchangeTest,
       ClosingAnswersEveryRequestInLineAndCancelsTheExchangeInProgress) {
  const CancelledExchange exchange = GetParam();
  EndSettings settings("2000", "1000");  // the end's bound: 5 s
  // Shared with the session thread, which may outlive a failed test.
  auto exchanges = std::make_shared<std::atomic<int>>(0);
  sdk_.alive_after_login = true;
  port_.SetOption("ServiceType", "HTTP");
  port_.SetOption("ServicePort", "0");
  ASSERT_TRUE(form_.StartService(false));
  LogInThroughForm();
  // After the login, whose own checks reach the bank too.
  sdk_.SetXmlComm(
      [exchanges, exchange](const std::string& request, std::string& reply, std::string& error) {
        exchanges->fetch_add(1);
        // As the transport counts a request whose bytes went to the bank.
        if (exchange.request_sent) platform::NoteRequestSent();
        // A bank that does not answer: the exchange ends only when the end cancels it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!platform::ExchangeCancelled() && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (exchange.failure_in_packet) {
          reply = ReplyPacket(Element(request, "FUNNAM"), "-9", "", "QVCM176: Callback aborted");
          return 0;
        }
        error = "aborted";
        return -9;
      });
  auto session = form_.Sessions().Find("ann");
  ASSERT_NE(session, nullptr);
  const int port = form_.BoundPort();
  const std::string request =
      "<ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM><LGNNAM>ann</LGNNAM></INFO></ZRTSDKPGK>";
  constexpr int kClients = 4;
  std::vector<std::string> answers(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(std::chrono::seconds(60));
      const auto answer = client.Post("/", request, "text/xml");
      answers[i] = answer ? answer->body : "no answer";
    });
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((exchanges->load() == 0 || session->GetQueueCount() < kClients - 1) &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(session->GetQueueCount(), kClients - 1);
  session.reset();

  const auto closing = std::chrono::steady_clock::now();
  form_.FormClose();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(5));
  for (std::thread& client : clients) client.join();
  // One request was in the exchange; the others waited in line. Every answer says which.
  const int cancelled = std::string(exchange.answer_id) == "SDKM286" ? 1 : 0;
  int not_sent = 0, maybe_received = 0;
  for (const std::string& answer : answers) {
    not_sent += answer.find("SDKM285") != std::string::npos;
    maybe_received += answer.find("SDKM286") != std::string::npos;
  }
  EXPECT_EQ(not_sent, kClients - cancelled) << ::testing::PrintToString(answers);
  EXPECT_EQ(maybe_received, cancelled) << ::testing::PrintToString(answers);
  EXPECT_EQ(exchanges->load(), 1) << "a queued request went to the bank";
  EXPECT_EQ(sdk_.logouts.load(), 1) << "the user was not logged out";
  EXPECT_TRUE(port_.SysLogContains("SDKM039"));
  EXPECT_FALSE(port_.SysLogContains("SDKM283"));
  EXPECT_FALSE(AbandonedWorkRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, ClosingCancelsTheExchangeTest,
    ::testing::Values(CancelledExchange{"FailedCallAfterSending", true, false, "SDKM286"},
                      CancelledExchange{"FailurePacketAfterSending", true, true, "SDKM286"},
                      CancelledExchange{"NothingSent", false, true, "SDKM285"}),
    [](const ::testing::TestParamInfo<CancelledExchange>& info) { return info.param.name; });

// An exchange that does not hear its cancel (stuck inside the bank's module): the queued request
// of the socket service is answered at once all the same, framed, and the end lets go of the
// session and the service's worker after its bound (SDKM283, SDKM039). The worker answers its
// client once the exchange ends by itself.
TEST_F(MainFormCoreTest, ClosingLetsGoOfASocketRequestStuckPastTheBound) {
  EndSettings settings("100", "100");  // the end's bound: 300 ms
  // Shared with the session thread, which may outlive a failed test.
  auto entered = std::make_shared<std::atomic<bool>>(false);
  auto release = std::make_shared<std::atomic<bool>>(false);
  sdk_.alive_after_login = true;
  port_.SetOption("ServiceType", "SOCKET");
  port_.SetOption("ServicePort", "0");
  ASSERT_TRUE(form_.StartService(false));
  LogInThroughForm();
  // After the login, whose own checks reach the bank too.
  sdk_.SetXmlComm([entered, release](const std::string& request, std::string& reply, std::string&) {
    *entered = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!*release && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reply = ReplyPacket(Element(request, "FUNNAM"), "0");
    return 0;
  });
  auto session = form_.Sessions().Find("ann");
  ASSERT_NE(session, nullptr);
  const std::string packet =
      "<ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM><LGNNAM>ann</LGNNAM></INFO></ZRTSDKPGK>";
  std::string header = std::to_string(packet.size());
  header.resize(8, ' ');
  RawClient stuck(form_.BoundPort()), queued(form_.BoundPort());
  ASSERT_TRUE(stuck.Send(header + packet));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!*entered && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(queued.Send(header + packet));
  while (session->GetQueueCount() < 1 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(session->GetQueueCount(), 1);
  session.reset();

  const auto closing = std::chrono::steady_clock::now();
  form_.FormClose();
  const auto took = std::chrono::steady_clock::now() - closing;
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_LT(took, std::chrono::seconds(5)) << "the close waited past its bound";
  const std::string answer = queued.ReadAll();
  EXPECT_NE(answer.find("SDKM285"), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(0, 8), SocketResponseHeader(answer.size() - 8)) << answer;
  EXPECT_TRUE(port_.SysLogContains("SDKM283  ;ann"));
  EXPECT_TRUE(port_.SysLogContains("SDKM039"));
  EXPECT_TRUE(AbandonedWorkRunning());

  *release = true;
  EXPECT_EQ(stuck.ReadAll(), SocketResponseHeader(ReplyPacket("GetAccInfo", "0").size()) +
                                 ReplyPacket("GetAccInfo", "0"));
  const auto ends = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (AbandonedWorkRunning() && std::chrono::steady_clock::now() < ends) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(AbandonedWorkRunning()) << "the abandoned session or worker did not end";
}

TEST_F(MainFormCoreTest, NoticesAndRemarksGoToTheLogListAndTheSystemLog) {
  platform::PostedMessage notice;
  notice.number = kSessionNotice;
  notice.text = "notice text";
  EXPECT_TRUE(form_.HandleMessage(notice));
  EXPECT_EQ(form_.LogList().back().text, "notice text");
  EXPECT_EQ(form_.LogList().back().level, 2);
  EXPECT_TRUE(port_.SysLogContains("notice text"));
}

}  // namespace
