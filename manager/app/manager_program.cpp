#include "manager/app/manager_program.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "framework/bindings/t_qv_com.h"
#include "manager/core/mainform/login_credentials.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/mainform/main_form_queue.h"
#include "manager/core/mainform/manager_assembly.h"
#include "manager/core/options/message_text.h"
#include "manager/core/processing/request_routes.h"
#include "manager/core/sessions/session_messages.h"
#include "manager/core/startup/base_libraries.h"
#include "manager/monitoring/check/system_check.h"
#include "manager/monitoring/check/system_check_monitoring.h"
#include "manager/monitoring/stats/main_form_timers.h"
#include "manager/monitoring/stats/qvsdk_user_log.h"
#include "manager/monitoring/stats/run_info.h"
#include "manager/monitoring/stats/run_status.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "qvplatform/process_marker.h"
#include "qvplatform/threads.h"

namespace {

constexpr char kSingleInstance[] = "com.quayview.QVSdkManager";
constexpr size_t kLargestCredentials = 4096;

std::atomic<bool> g_stop{false};

void OnStopSignal(int) { g_stop.store(true); }

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// The credentials from standard input or from a file that only the user can read.
std::optional<LoginCredentials> ReadCredentials(const ProgramOptions& options) {
  std::string text;
  if (options.credentials_file.empty()) {
    std::string line;
    for (int i = 0; i < 2 && std::getline(std::cin, line); ++i) text += line + "\n";
  } else {
    platform::PrivateFileRule rule;
    rule.refused_mode_bits = 077;
    rule.max_size = kLargestCredentials;
    platform::PrivateFile file;
    const platform::FsStatus status =
        platform::DefaultFileSystem().ReadPrivateFile(options.credentials_file, rule, &file);
    if (!status.ok()) {
      std::fprintf(stderr, "QVSdkManager: credentials refused: %s\n", status.error().c_str());
      return std::nullopt;
    }
    text = std::move(file.contents);
  }
  std::optional<LoginCredentials> credentials = ParseLoginCredentials(text);
  WipeText(text);
  return credentials;
}

// The timers' view until the window comes: no panels, no selected row, no auto lock.
class HeadlessTimerView : public MainFormTimerView {
 public:
  void SetStatusPanel(int, const std::string&) override {}
  void ClearRunInfo() override {}
  void AddRunInfo(const std::string&) override {}
  std::optional<std::string> SelectedLogin() override { return std::nullopt; }
  bool ShowAutoLockTip() override { return false; }
  void Lock() override {}
  void SetAutoLockTimerEnabled(bool) override {}
};

}  // namespace

int RunManagerProgram(const ProgramOptions& options) {
  auto queue = std::make_shared<MainFormQueue>();
  platform::InstallUserInterface(queue);
  InstallStopSignals();

  manager::ConversionPluginSlot plugins;
  const BaseLibraries base = LoadBaseLibraries(&plugins);
  if (!base.plugin_failure.empty()) {
    std::fprintf(stderr, "QVSdkManager: no conversion plug-in: %s\n", base.plugin_failure.c_str());
  }

  platform::ProcessMarker instance;
  if (instance.Acquire(kSingleInstance) != platform::MarkerAcquire::kAcquired) {
    platform::MessageBoxRequest box;
    box.text = MessageText("SDKM029", true);
    box.icon = platform::MessageBoxIcon::kInformation;
    platform::ShowMessageBox(box);
    return 0;
  }

  // The main form with the request processing, its logs, options and sessions, as long as the
  // loader's objects exist.
  std::optional<ManagerAssembly> assembly;
  assembly.emplace(plugins, platform::ProgramFolder() + "QVAs");
  for (const std::string* failure : {&assembly->CryptFailure(), &assembly->SdkFailure()}) {
    if (!failure->empty()) std::fprintf(stderr, "QVSdkManager: %s\n", failure->c_str());
  }
  MainFormCore& form = assembly->Form();
  form.SetListenAddress(options.listen_address);
  if (!base.complete) {
    form.SetStartRefusal(base.failure);
  }
  form.FormCreate();

  // The system check thread; a session whose login failed asks it for an automatic run.
  QVSdkSystemCheck::Instance(std::make_unique<syscheck::ProcessCheckServices>(g_QVCom, [&form] {
    return form.Sessions().Size() > 0;
  }))->Start(platform::CurrentThreadId());
  SystemCheckMonitoring monitoring(Monitoring());
  MonitoringSeam* const previous_monitoring = InstallMonitoring(&monitoring);
  // The run statistics: the sessions report their users' requests into them, and the run clock
  // (one tick a second) triggers their upload and the check for requests running too long.
  std::optional<MainFormTimers> timers;
  HeadlessTimerView timer_view;
  if (base.complete) {
    InstallStatisticsMonitoring();
    QVSdkUserLog::Instance().Start(platform::CurrentThreadId());
    timers.emplace(timer_view, SystemTimerSources(form.Sessions(), QVSdkUserLog::Instance()),
                   RunInfo::Instance(), RunStatus::Instance());
  }
  auto next_tick = std::chrono::steady_clock::now() + std::chrono::seconds(1);

  if (options.start_service && form.StartService()) {
    std::printf("QVSdkManager: %s service on port %d\n", form.ServiceType().c_str(),
                form.BoundPort());
    std::fflush(stdout);
  }
  if (options.login) {
    if (std::optional<LoginCredentials> credentials = ReadCredentials(options)) {
      const std::string login_name = credentials->login_name;
      HandLoginCredentials(std::move(*credentials));
      form.LogIn(login_name);
    }
  }

  auto handler = [&form](platform::PostedMessage& message) {
    // The log list of the window to come: each login's outcome, remarks and notices.
    if (const auto* login = dynamic_cast<const LoginMessage*>(message.record.get())) {
      std::printf("QVSdkManager: %s\n", login->text.c_str());
    } else if (!message.text.empty()) {
      std::printf("QVSdkManager: %s\n", message.text.c_str());
    }
    std::fflush(stdout);
    form.HandleMessage(message);
  };
  while (!g_stop.load()) {
    queue->Dispatch(handler, std::chrono::milliseconds(200));
    for (; timers && std::chrono::steady_clock::now() >= next_tick;
         next_tick += std::chrono::seconds(1)) {
      timers->TimerStart();
    }
  }

  // The statistics thread posts through QVCom: it ends before the loader's objects go.
  timers.reset();
  QVSdkUserLog::Instance().Stop();
  form.StopService(false);
  form.FormClose();
  queue->Dispatch(handler, std::chrono::milliseconds(0));
  QVSdkSystemCheck::FreeInstance();
  assembly.reset();
  InstallMonitoring(previous_monitoring);
  FreeBaseLibraries(&plugins);
  platform::InstallUserInterface(nullptr);
  return 0;
}
