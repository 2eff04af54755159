// The manager's request service under load, against a plain cpp-httplib echo server on the same
// machine. QVSDK is a stand-in that answers at once, so the numbers are the service's own cost:
// the HTTP service, the processing port, the user's queue, the session thread and the gate.
//   manager_http/ref/echo              plain cpp-httplib server echoing the body
//   manager_http/service/no_user       the manager's HTTP service, answered on the service thread
//   manager_users/ref/one_user         one client through one logged-in user's session
//   manager_users/service/eight_users  eight clients, each through its own user's session
//   manager_memory/service/sessions    resident memory with 100 sessions (counter rss_mb)
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/common/language_layer.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "manager/core/sessions/request_gate.h"
#include "manager/core/sessions/session_store.h"
#include "quiet_manager_port.h"
#include "resident_memory.h"

namespace {

const std::string kRequest =
    "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM>"
    "<DATTYP>2</DATTYP></INFO></ZRTSDKPGK>";

char* Copy(const std::string& text) {
  char* out = new char[text.size() + 1];
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// QVSDK answering at once: every binding is a new user "u<n>".
class InstantSdk final : public SdkBinding {
 public:
  explicit InstantSdk(int user) : user_(user) {}
  int32_t Login(const std::string&, int32_t, std::string&) override { return alive_ = 0; }
  int32_t Logout(std::string&) override { return 0; }
  int32_t SetAlive(std::string&) override { return alive_; }
  int32_t SetConfig(int32_t, std::string&) override { return 0; }
  int32_t GetSysInfo(const std::string&, char** text, int32_t* length, std::string&) override {
    const std::string info = "LGNNAM=u" + std::to_string(user_) + " ;";
    *text = Copy(info);
    *length = static_cast<int32_t>(info.size());
    return 0;
  }
  int32_t FreeBuffer(char* text, std::string&) override {
    delete[] text;
    return 0;
  }
  int32_t XmlComm(const std::string& request, char** reply, int32_t* length,
                  std::string&) override {
    *reply = Copy(request);
    *length = static_cast<int32_t>(request.size());
    return 0;
  }
  std::string TraceLog() override { return ""; }

 private:
  const int user_;
  int32_t alive_ = 1;
};

// The language of the stand-in's messages and check packets: simplified Chinese, texts as they
// are (the stand-in has no resource databases, whose absence would fail every login).
class PlainLanguage final : public LanguageLayer {
 public:
  int CurrentCharset() override { return kCharsetSimplified; }
  std::string TextInCurrentCharset(const std::string& text) override { return text; }
  std::string CurrentMessageText(const std::string& text, bool) override { return text; }
  std::string Big5ToGbText(const std::string& text) override { return text; }
};

class NoStore final : public SessionStore {
 public:
  std::string UserNumber() override { return ""; }
  std::string CorporationNumber() override { return ""; }
  std::string StatisticsSwitch() override { return ""; }
};

// Routes a request with an LGNNAM to that user's session; echoes one without.
class BenchPort final : public QuietManagerPort {
 public:
  QVSdkMainMap* sessions = nullptr;

  std::string HandleRequest(const std::string& request, const std::string&) override {
    const size_t start = request.find("<LGNNAM>");
    const size_t end = request.find("</LGNNAM>");
    if (sessions == nullptr || start == std::string::npos || end == std::string::npos) {
      return request;  // a request without a user, answered on the service thread
    }
    auto session = sessions->Find(request.substr(start + 8, end - start - 8));
    QVString reply, error;
    int32_t seconds = 0, milliseconds = 0;
    QVProperty user;
    QVSdkMain::SubmitRequest(session.get(), request, "GetAccInfo", reply, error, seconds, user,
                             milliseconds);
    return reply;
  }
  std::string Process(const std::string& request, const std::string&, RequestValues&) override {
    return request;
  }
  std::string GetOption(const std::string& name, const std::string& default_value, bool) override {
    if (name == "ServiceType") return "HTTP";
    if (name == "ServicePort") return "0";
    if (name == "MaxQueueSize") return "100";
    return default_value;
  }
  std::unique_ptr<SdkBinding> CreateSdkBinding(const std::string&) override {
    return std::make_unique<InstantSdk>(next_user_.fetch_add(1));
  }

 private:
  std::atomic<int> next_user_{0};
};

void Post(benchmark::State& state, int port, const std::string& request = kRequest) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  for (auto _ : state) {
    auto answer = client.Post("/", request, "text/xml");
    // The stand-in echoes the request: anything else is a failure, which must not be measured.
    if (!answer || answer->status != 200 || answer->body != request) {
      state.SkipWithError(answer ? ("a wrong answer: " + answer->body).c_str() : "no answer");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// The plain echo server, made once.
int EchoPort() {
  static const int port = [] {
    auto* server = new httplib::Server();
    server->set_tcp_nodelay(true);
    server->Post(".*", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.body, "text/html");
    });
    const int bound = server->bind_to_any_port("127.0.0.1");
    std::thread([server] { server->listen_after_bind(); }).detach();
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
  }();
  return port;
}

// The manager's HTTP service with `users` logged-in sessions u0, u1 ...
struct Manager {
  explicit Manager(int users) {
    InstallLanguageLayer(std::make_shared<PlainLanguage>());
    SessionContext context;
    context.port = &port;
    context.gate = &gate;
    context.store = &store;
    form = std::make_unique<MainFormCore>(port, context, ServiceLimits{});
    form->SetListenAddress("127.0.0.1");
    port.sessions = &form->Sessions();
    for (int i = 0; i < users; ++i) {
      auto session = QVSdkMain::Create(context);
      session->Resume();
      while (session->GetLoginProperty().GetValue("RETCOD").empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      form->Sessions().Insert(session->GetLoginProperty().GetValue("LGNNAM"), session);
    }
    form->StartService();
  }
  ~Manager() { form->FormClose(); }
  BenchPort port;
  RequestGate gate;
  NoStore store;
  std::unique_ptr<MainFormCore> form;
};

void BM_ServiceNoUser(benchmark::State& state) {
  static Manager manager(0);
  Post(state, manager.form->BoundPort());
}

void BM_PlainEcho(benchmark::State& state) { Post(state, EchoPort()); }

// Each client thread sends as its own user.
void BM_Users(benchmark::State& state) {
  static Manager manager(8);
  const std::string request =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM>"
      "<LGNNAM>u" +
      std::to_string(state.thread_index()) + "</LGNNAM><DATTYP>2</DATTYP></INFO></ZRTSDKPGK>";
  Post(state, manager.form->BoundPort(), request);
}

void BM_Sessions(benchmark::State& state) {
  static Manager manager(100);
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.form->Sessions().Size());
  }
  state.counters["rss_mb"] = ResidentMegabytes();
}

// First: the CSV output takes its counter columns from the first benchmark.
BENCHMARK(BM_Sessions)->Name("manager_memory/service/sessions")->Iterations(1);
BENCHMARK(BM_PlainEcho)->Name("manager_http/ref/echo")->UseRealTime();
BENCHMARK(BM_ServiceNoUser)->Name("manager_http/service/no_user")->UseRealTime();
BENCHMARK(BM_Users)->Name("manager_users/ref/one_user")->Threads(1)->UseRealTime();
BENCHMARK(BM_Users)->Name("manager_users/service/eight_users")->Threads(8)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
