// The whole manager on loopback: the simulated bank host, a test installation of the built modules
// (gdm, QVCrypt, QVCom, QVBase and QVSDK) and the manager as its program wires it: the loader
// (startup/base_libraries.h), then ManagerAssembly with its main form's core, driven from the
// caller's thread, which plays the main form's thread (it dispatches the sessions' posts). Free of
// any test framework, so that tests (manager_host_test.h) and benchmarks share it:
//
//   manager_e2e::ManagerHost manager;
//   if (!manager.failure().empty()) ...
//   const int port = manager.StartService("HTTP");
//   ASSERT_TRUE(manager.LogIn(hostsim::TestUsers().front())) << manager.LogText();
//   ... requests to 127.0.0.1:port for that user ...
//
// Users log in as the program's --login does: the credentials go to the base module's headless
// login dialog, then the main form's log-in command runs. The update program is a stub in the
// installation's Bin folder that adds its arguments, one a line, to Bin/QVAs.args, whole
// (installation/recorded_arguments.h).
//
// One per process: the loader's objects and the modules are the process's. The destructor logs
// the users out, stops the service, unloads the modules and removes the installation.
#pragma once

#include <dlfcn.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base_module_environment.h"
#include "host/login_host_setup.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/bank_refusals.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/login_transactions.h"
#include "hostsim/transactions/manager_transactions.h"
#include "installation/recorded_arguments.h"
#include "installation/test_installation.h"
#include "manager/core/mainform/login_credentials.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/mainform/main_form_queue.h"
#include "manager/core/mainform/manager_assembly.h"
#include "manager/core/processing/request_routes.h"
#include "manager/core/startup/base_libraries.h"
#include "qvplatform/code_page.h"
#include "qvplatform/file_system.h"
#include "qvplatform/log.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "qvplatform/user_interface.h"
#include "support/tls_test_files.h"

namespace manager_e2e {

using namespace std::chrono_literals;

// The account list as the host reads its request and writes its reply.
inline constexpr char kAccountListDefinitions[] =
    "[NTQACLSTX]\r\nPkgLen=12\r\nRELNBR=0&10C\r\nCCYNBR=10&2C\r\n"
    "[NTQACLSTZ]\r\nPkgLen=49\r\nBBKNBR=0&2C\r\nACCNBR=2&35C\r\nCCYNBR=37&2C\r\nRELNBR=39&10C\r\n";

// The host's account list: the same two accounts to every request.
inline hostsim::FixedWidthReply AccountListReply() {
  return {.sections = {
              {"NTQACLSTZ",
               {{{"BBKNBR", "75"}, {"ACCNBR", "755001"}, {"CCYNBR", "10"}, {"RELNBR", "R1"}},
                {{"BBKNBR", "75"}, {"ACCNBR", "755002"}, {"CCYNBR", "10"}, {"RELNBR", "R1"}}}}}};
}

// The account-list request of a user, as an ERP system sends it.
inline std::string AccountListRequest(const std::string& login_name) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>ListAccount</FUNNAM>"
         "<DATTYP>1</DATTYP><LGNNAM>" +
         login_name + "</LGNNAM></INFO><SUMMARY><BUSCOD></BUSCOD></SUMMARY></ZRTSDKPGK>";
}

// A golden file of the manager's fixtures (tests/fixtures/manager/), byte for byte; a text that
// no answer matches when the file cannot be read.
inline std::string Golden(const std::string& name) {
  std::string text;
  if (!platform::DefaultFileSystem()
           .ReadFile(std::string(QV_MANAGER_FIXTURES) + "/" + name, &text)
           .ok()) {
    return "golden file " + name + " not readable";
  }
  return text;
}

// The body of an HTTP answer, or what went wrong.
inline std::string AnswerBody(const httplib::Result& answer) {
  if (!answer) return "no answer: " + httplib::to_string(answer.error());
  return answer->status == 200 ? answer->body : "status " + std::to_string(answer->status);
}

// The answer to a packet posted to the HTTP service.
inline std::string PostOverHttp(int port, const std::string& packet) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30, 0);
  return AnswerBody(client.Post("/", packet, "text/xml"));
}

inline constexpr char kOptionsKey[] = "SOFTWARE\\ZRT\\QVSDK\\Options";
inline constexpr char kCodePageKey[] = "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage";
inline constexpr char kHttpsKeyPassword[] = "807162";

// How the manager runs in the fixture.
struct ManagerHostOptions {
  // With its window: the component layer's user interface takes the sessions' posts and the
  // window creates the main form (the fixture does not); pump serves the GUI's events meanwhile.
  bool window = false;
  std::function<void()> pump;
  // The installation's language (the Application key's Language).
  std::string language = "Simplified Chinese";
  // The system's ANSI code page (the registry's ACP value, 950 on a BIG5 system); 0 leaves the
  // value out (936).
  uint32_t ansi_code_page = 0;
  // How the simulated bank serves (the load benchmarks close each connection after its answer).
  hostsim::HostOptions host;
};

class ManagerHost {
 public:
  explicit ManagerHost(ManagerHostOptions options = {})
      : options_(std::move(options)),
        installation_(Plan(options_)),
        host_(platform::ReadSetting("ChannelKeyExpansionLabel"), BankOptions(options_)) {
    // The code page is read once and kept: the next read takes the installation's registry.
    platform::ReloadTextSettings();
    previous_sink_ = platform::SetLogSink([this](platform::LogLevel, std::string_view text) {
      std::lock_guard<std::mutex> guard(warnings_lock_);
      warnings_.emplace_back(text);
    });
    installation_.Install({QV_MANAGER_RESOURCE_FLD, "SysData/resource.fld"});
#ifdef QV_MANAGER_IMAGES_DIR
    for (const auto& picture : std::filesystem::directory_iterator(QV_MANAGER_IMAGES_DIR)) {
      const std::string built = picture.path().string();
      const std::string relative = "Images/" + picture.path().filename().string();
      installation_.Install({built.c_str(), relative.c_str()});
    }
#endif
    hostsim::AddFixedWidthDefinitions(host_, kAccountListDefinitions);
    hostsim::ScriptFixedWidthReply(host_, "NTQACLST", AccountListReply());
    base_test::StartLoginHost(host_, installation_);
    WriteAssistantStub();
    for (const auto& [name, value] :
         {std::pair<const char*, const char*>{"ServicePort", "0"}, {"IPCheckList", "127.0.0.1"}}) {
      installation_.SetValue(platform::kHKeyLocalMachine, kOptionsKey, name, value);
    }

    if (!options_.window) platform::InstallUserInterface(queue_);
    const BaseLibraries base = LoadBaseLibraries(&plugins_);
    assembly_ = std::make_unique<ManagerAssembly>(plugins_, installation_.File("Bin/QVAs"));
    failure_ = base.complete ? assembly_->SdkFailure() : base.failure;
    form().SetStartRefusal(base.complete ? "" : base.failure);
    form().SetListenAddress("127.0.0.1");
    const TlsFiles tls = WriteTlsTestFiles(installation_.NewFolder("tls"), kHttpsKeyPassword);
    form().SetTlsFilesSource([tls] { return tls; });
    if (!options_.window) form().FormCreate();
  }

  ~ManagerHost() {
    // QVSDK and the base module are unloaded as the program unloads them: what they kept would
    // be reported by the leak checker at exit.
    assembly_.reset();
    FreeBaseLibraries(&plugins_);
    if (!options_.window) platform::InstallUserInterface(nullptr);
    platform::SetLogSink(previous_sink_);
    platform::ReloadTextSettings();
  }

  ManagerHost(const ManagerHost&) = delete;
  ManagerHost& operator=(const ManagerHost&) = delete;

  // What kept the manager from starting completely; empty when it did.
  const std::string& failure() const { return failure_; }
  hostsim::HostSim& host() { return host_; }
  qvtest::TestInstallation& installation() { return installation_; }
  MainFormCore& form() { return assembly_->Form(); }
  ManagerAssembly& assembly() { return *assembly_; }
  manager::ConversionPluginSlot& plugins() { return plugins_; }

  // Starts the request service of the type on a free loopback port (a running one is stopped
  // first); the port, or 0 when it did not start.
  int StartService(const std::string& type) {
    form().StopService(false);
    installation_.SetValue(platform::kHKeyLocalMachine, kOptionsKey, "ServiceType", type);
    return form().StartService() ? form().BoundPort() : 0;
  }

  // The log-in command for the user with the password typed into the login dialog; true when
  // the session has entered the map of sessions, false when the login failed (its text is in
  // the log list) or did not end within the time-out.
  bool LogIn(const hostsim::TestUser& user) {
    const size_t lines = form().LogList().size();
    HandLoginCredentials({user.loginName, user.typedPassword});
    form().LogIn(user.loginName);
    return WaitForLogIn(user.loginName, lines);
  }

  // Waits for the login of a user whose log-in command has run; lines: the size of the log list
  // before the command.
  bool WaitForLogIn(const std::string& login_name, size_t lines) {
    return PumpUntil([&] {
             if (form().Sessions().Contains(login_name)) return true;
             const std::vector<LogLine> log = form().LogList();
             for (size_t i = lines; i < log.size(); ++i) {
               if (log[i].level == 1) return true;  // the failed login's message
             }
             return false;
           }) &&
           form().Sessions().Contains(login_name);
  }

  void LogOut(const std::string& login_name) { form().LogOut(login_name); }

  // Back to the state after the start: every user logged out, no plug-in, the host's account
  // list, its default verdict and no notice, no recorded start of the update program.
  void Reset() {
    for (const UserRow& row : form().Rows()) LogOut(row.login_name);
    PumpUntil([] { return false; }, 0ms);
    plugins_.Set(nullptr);
    hostsim::ScriptFixedWidthReply(host_, "NTQACLST", AccountListReply());
    hostsim::ScriptPluginVerdict(host_, "A", "");
    hostsim::ScriptNotice(host_, "");
    std::error_code ignored;
    std::filesystem::remove(installation_.File("Bin/QVAs.args"), ignored);
  }

  // Dispatches the sessions' posts to the main form until done holds or the time-out passes.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (options_.pump) {
        options_.pump();
        continue;
      }
      queue_->Dispatch([this](platform::PostedMessage& message) { form().HandleMessage(message); },
                       20ms);
    }
    return true;
  }

  // The main form's log list, one entry a line.
  std::string LogText() const {
    std::string text;
    for (const LogLine& line : assembly_->Form().LogList()) {
      text += std::to_string(line.level) + " " + line.text + "\n";
    }
    return text;
  }

  // Whether the installation's module (e.g. "Bin/libQVSDK.so") is loaded in the process.
  bool IsLoaded(const std::string& module) const {
    void* handle = dlopen(installation_.File(module).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
  }

  // The platform's warnings since the start, one a line.
  std::string PlatformWarnings() {
    std::lock_guard<std::mutex> guard(warnings_lock_);
    std::string text;
    for (const std::string& warning : warnings_) text += warning + "\n";
    return text;
  }

  // The argument lines the update program's stub has recorded so far.
  std::vector<std::string> AssistantArguments() const {
    std::ifstream in(installation_.File("Bin/QVAs.args"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  static qvtest::InstallationPlan Plan(const ManagerHostOptions& options) {
    qvtest::InstallationPlan plan = base_test::BasePlan(qvtest::modules::kQvCom);
    plan.Named("qv-manager-e2e")
        .With({QV_QVSDK_RELEASE_MODULE, "Bin/libQVSDK.so"})
        .ApplicationValue("Language", options.language);
    // The window opens the base module's dialogs as windows from Bin.
    if (options.window) plan.With(qvtest::modules::kQvBaseForms);
    if (options.ansi_code_page != 0) {
      plan.Value(platform::kHKeyLocalMachine, kCodePageKey, "ACP",
                 std::to_string(options.ansi_code_page));
    }
    return plan;
  }

  // The bank writes its refusals in the installation's language, as the run command's demo bank
  // does.
  static hostsim::HostOptions BankOptions(const ManagerHostOptions& options) {
    hostsim::HostOptions host = options.host;
    host.language = hostsim::BankLanguageNamed(options.language).value_or(host.language);
    return host;
  }

  void WriteAssistantStub() {
    const std::string program = installation_.File("Bin/QVAs");
    std::ofstream(program) << qvtest::ArgumentRecorderScript(program + ".args");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }

  ManagerHostOptions options_;
  qvtest::TestInstallation installation_;
  hostsim::HostSim host_;
  std::shared_ptr<MainFormQueue> queue_ = std::make_shared<MainFormQueue>();
  manager::ConversionPluginSlot plugins_;
  std::unique_ptr<ManagerAssembly> assembly_;
  std::string failure_;
  platform::LogSink previous_sink_;
  std::mutex warnings_lock_;
  std::vector<std::string> warnings_;
};

}  // namespace manager_e2e
