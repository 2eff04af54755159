#include "manager/app/manager_program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/common/language_layer.h"
#include "framework/types/running_marker.h"
#include "framework/types/t_exception.h"
#include "manager/app/console_reports.h"
#include "manager/app/credentials_reader.h"
#include "manager/app/manager_monitors.h"
#include "manager/app/stop_watch.h"
#include "manager/app/window_road.h"
#include "manager/core/mainform/login_credentials.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/mainform/main_form_queue.h"
#include "manager/core/mainform/manager_assembly.h"
#include "manager/core/options/message_text.h"
#include "manager/core/processing/request_routes.h"
#include "manager/core/sessions/abandoned_work.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/session_messages.h"
#include "manager/core/startup/base_libraries.h"
#include "manager/monitoring/stats/main_form_timers.h"
#include "manager/monitoring/stats/run_info.h"
#include "manager/monitoring/stats/run_status.h"
#include "qvplatform/code_page.h"
#include "qvplatform/console_text.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"
#include "qvplatform/process_marker.h"
#include "qvplatform/registry.h"
#include "qvplatform/unique_fd.h"
#include "vcl/application.h"

namespace {

// The Windows language of the interface's charset, for Qt's own texts (the standard buttons, the
// file dialogs); the system's while no charset can be read.
uint16_t InterfaceLanguageId() {
  constexpr std::array<std::pair<int, uint16_t>, 2> kCharsetLanguages{{
      {kCharsetSimplified, 0x0804},
      {kCharsetTraditional, 0x0404},
  }};
  try {
    const int charset = InstalledLanguageLayer()->CurrentCharset();
    for (const auto& [known, language] : kCharsetLanguages) {
      if (charset == known) return language;
    }
    return 0x0409;
  } catch (const TException&) {
    return platform::SystemLanguageId();
  }
}

// Marks the registry folder and the installation in use for as long as the descriptors are open:
// a shared flock on each folder itself, which a run command's check sees whatever its environment
// (tools/run_command/run_guard.h). The installation is the folder whose Bin holds this program,
// and the one the registry names when that is another. A run that started this manager holds
// its folders alone already, and nothing more is needed there.
std::vector<platform::UniqueFd> MarkFoldersInUse() {
  std::vector<std::string> folders = {platform::DefaultRegistryDir()};
  const std::string program_folder = platform::ProgramFolder();
  constexpr std::string_view kBin = "Bin/";
  if (program_folder.size() > kBin.size() && program_folder.ends_with(kBin)) {
    folders.push_back(program_folder.substr(0, program_folder.size() - kBin.size()));
  }
  folders.push_back(platform::InstallPath());
  std::vector<platform::UniqueFd> locks;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    platform::UniqueFd lock(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A second open of one folder is locked again: a shared lock does not mind it.
    if (lock.valid() && flock(lock.get(), LOCK_SH | LOCK_NB) == 0) locks.push_back(std::move(lock));
  }
  return locks;
}

// One line of the program on its console.
void Say(const std::string& text) {
  std::printf("QVSdkManager: %s\n", platform::ConsoleText(text).c_str());
  std::fflush(stdout);
}

// Where the command line's login reads its credentials.
CredentialsSource CredentialsSourceOf(const ProgramOptions& options) {
  return CredentialsSource{options.credentials_file, STDIN_FILENO};
}

// The log-in command with the credentials read: the login name handed, or nullopt (the reason in
// refusal; empty when the login was given up) when there were none.
std::optional<std::string> LogInWith(CredentialsOutcome outcome, MainFormCore& form,
                                     std::string& refusal) {
  if (!outcome.credentials) {
    refusal = outcome.given_up ? std::string() : std::move(outcome.refusal);
    return std::nullopt;
  }
  const std::string login_name = outcome.credentials->login_name;
  HandLoginCredentials(std::move(*outcome.credentials));
  form.LogIn(login_name);
  return login_name;
}

// The timers' view without a window: no panels, no selected row, no auto lock.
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

// The program without a window: the main form's messages on the console, the run clock in the
// loop, until the stop request. The command line's commands are not begun once the end was asked
// for; the login's credentials are read beside the loop, which runs the login once they came.
int RunConsole(MainFormQueue& queue, MainFormCore& form, ManagerMonitors& monitors,
               const ProgramOptions& options, const std::atomic<bool>& stop) {
  form.FormCreate();
  monitors.Start();
  std::optional<MainFormTimers> timers;
  HeadlessTimerView timer_view;
  if (monitors.Statistics()) {
    timers.emplace(timer_view, monitors.TimerSources(), RunInfo::Instance(), RunStatus::Instance());
  }
  auto next_tick = std::chrono::steady_clock::now() + std::chrono::seconds(1);

  if (options.start_service && !stop.load()) {
    // A failure's box has said its reason (without a window it answers at once).
    Say(form.StartService() ? StartedServiceLine(form) : kServiceNotStarted);
  }
  ConsoleReports reports(form, Say);
  std::optional<CredentialsReader> credentials;
  if (options.login && !stop.load()) {
    credentials.emplace(CredentialsSourceOf(options), [&queue] { queue.Wake(); });
  }

  auto handler = [&reports](platform::PostedMessage& message) { reports.Handle(message); };
  while (!stop.load()) {
    queue.Dispatch(handler, std::chrono::milliseconds(200));
    std::optional<CredentialsOutcome> outcome = TakeCredentials(credentials);
    if (outcome && !stop.load()) {
      std::string refusal;
      if (std::optional<std::string> handed = LogInWith(std::move(*outcome), form, refusal)) {
        reports.SetLoginName(*handed);
      } else if (refusal.empty()) {
        // The operator's choice, said, and no failed login in the logs.
        Say(kLoginGivenUp);
      } else {
        reports.FailedLogin(refusal);
      }
    }
    for (; timers && std::chrono::steady_clock::now() >= next_tick;
         next_tick += std::chrono::seconds(1)) {
      timers->TimerStart();
    }
  }

  // A login still being read is not waited for.
  credentials.reset();
  // The statistics thread posts through QVCom: it ends before the loader's objects go.
  timers.reset();
  monitors.StopStatistics();
  // The end stops the service itself: it answers the requests in progress as their sessions end,
  // within the end's bound.
  form.FormClose();
  queue.Dispatch(handler, std::chrono::milliseconds(0));
  return 0;
}

}  // namespace

int RunManagerProgram(const ProgramOptions& options, int& argc, char** argv,
                      const std::atomic<bool>& stop) {
  // A window when a display answers and the console was not asked for.
  const bool window = !options.console && vcl::Application().Initialize(argc, argv);
  // Until the window's loop watches the stop request, a stop ends the boxes of the start (the
  // loader's, the single-instance check's, the main form's creation) with their cancel answer.
  std::optional<StopWatch> start_watch;
  if (window) start_watch.emplace(stop, [] { vcl::Application().EndModalLoops(); });
  std::shared_ptr<MainFormQueue> queue;
  if (!window) {
    queue = std::make_shared<MainFormQueue>();
    platform::InstallUserInterface(queue);
  }
  manager::ConversionPluginSlot plugins;
  const BaseLibraries base = LoadBaseLibraries(&plugins);
  if (queue) queue->SetConsole(MessageText("SDKM030", true), platform::ConsoleText);
  if (window) vcl::Application().SetLanguage(InterfaceLanguageId());
  if (!base.plugin_failure.empty()) {
    std::fprintf(stderr, "QVSdkManager: no conversion plug-in: %s\n", base.plugin_failure.c_str());
  }

  int result = 0;
  platform::ProcessMarker instance;
  if (instance.Acquire(kManagerInstanceName) != platform::MarkerAcquire::kAcquired) {
    platform::MessageBoxRequest box;
    box.text = MessageText("SDKM029", true);
    box.icon = platform::MessageBoxIcon::kInformation;
    if (window) {
      // The box is on the screen only: what it says, and that no service starts, is said first.
      Say(box.text);
      if (options.start_service) Say(kServiceNotStarted);
      platform::ShowMessageBox(box);
    } else {
      platform::ShowMessageBox(box);
      if (options.start_service) Say(kServiceNotStarted);
    }
  } else {
    const std::vector<platform::UniqueFd> folders_in_use = MarkFoldersInUse();
    // The main form with the request processing, its logs, options and sessions, as long as the
    // loader's objects exist.
    std::optional<ManagerAssembly> assembly;
    assembly.emplace(plugins, platform::ProgramFolder() + "QVAs");
    for (const std::string* failure : {&assembly->CryptFailure(), &assembly->SdkFailure()}) {
      if (!failure->empty()) std::fprintf(stderr, "QVSdkManager: %s\n", failure->c_str());
    }
    MainFormCore& form = assembly->Form();
    form.SetListenAddress(options.listen_address);
    if (!base.complete) form.SetStartRefusal(base.failure);
    {
      ManagerMonitors monitors(form, base.complete);
      if (!window) {
        result = RunConsole(*queue, form, monitors, options, stop);
      } else if (manager::TMainFrm* main_form = OpenMainWindow(*assembly, monitors)) {
        start_watch.reset();  // the window's own watch takes over
        result = RunMainWindow(
            main_form, options, CredentialsSourceOf(options),
            [&form](CredentialsOutcome outcome) {
              std::string refusal;
              if (!LogInWith(std::move(outcome), form, refusal)) {
                std::fprintf(stderr, "QVSdkManager: %s\n",
                             refusal.empty() ? kLoginGivenUp : refusal.c_str());
              }
            },
            Say, stop);
      } else {
        result = 1;
      }
    }
    if (AbandonedWorkRunning()) {
      // A thread the end could not wait for still runs: the objects and modules it uses stay,
      // and the process ends without destroying them.
      std::fflush(nullptr);
      _exit(result);
    }
    assembly.reset();
  }
  FreeBaseLibraries(&plugins);
  start_watch.reset();
  if (window) vcl::Application().Finalize();
  platform::InstallUserInterface(nullptr);
  return result;
}
