#include "manager/app/manager_program.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "framework/common/language_layer.h"
#include "framework/types/running_marker.h"
#include "framework/types/t_exception.h"
#include "manager/app/console_reports.h"
#include "manager/app/console_text.h"
#include "manager/app/manager_monitors.h"
#include "manager/app/stop_signals.h"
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
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "qvplatform/process_marker.h"
#include "vcl/application.h"

namespace {

constexpr size_t kLargestCredentials = 4096;

std::atomic<bool> g_stop{false};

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

// One line of the program on its console.
void Say(const std::string& text) {
  std::printf("QVSdkManager: %s\n", ConsoleText(text).c_str());
  std::fflush(stdout);
}

// The credentials from standard input (each line asked for on the terminal, the password not
// echoed) or from a file that only the user can read; nullopt with the reason in refusal.
std::optional<LoginCredentials> ReadCredentials(const ProgramOptions& options,
                                                std::string& refusal) {
  std::string text;
  if (options.credentials_file.empty()) {
    std::string line;
    const char* const prompts[] = {"Login name: ", "Password: "};
    for (int i = 0; i < 2; ++i) {
      PromptOnTerminal(STDIN_FILENO, prompts[i]);
      if (!ReadInputLine(std::cin, line, i == 1)) break;
      text += line + "\n";
    }
    WipeText(line);
    refusal = "the login name and the password are the first two lines of standard input";
  } else {
    platform::PrivateFileRule rule;
    rule.refused_mode_bits = 077;
    rule.max_size = kLargestCredentials;
    platform::PrivateFile file;
    const platform::FsStatus status =
        platform::DefaultFileSystem().ReadPrivateFile(options.credentials_file, rule, &file);
    if (!status.ok()) {
      refusal = "credentials refused: " + status.error();
      return std::nullopt;
    }
    text = std::move(file.contents);
    refusal =
        "the login name and the password are the first two lines of " + options.credentials_file;
  }
  std::optional<LoginCredentials> credentials = ParseLoginCredentials(text);
  WipeText(text);
  if (credentials) refusal.clear();
  return credentials;
}

// The log-in command with the credentials of the command line: the login name handed, or nullopt
// (the reason in refusal) when there were none.
std::optional<std::string> LogInFromCommandLine(const ProgramOptions& options, MainFormCore& form,
                                                std::string& refusal) {
  std::optional<LoginCredentials> credentials = ReadCredentials(options, refusal);
  if (!credentials) return std::nullopt;
  const std::string login_name = credentials->login_name;
  HandLoginCredentials(std::move(*credentials));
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
// loop, until a stop signal.
int RunConsole(MainFormQueue& queue, MainFormCore& form, ManagerMonitors& monitors,
               const ProgramOptions& options) {
  form.FormCreate();
  monitors.Start();
  std::optional<MainFormTimers> timers;
  HeadlessTimerView timer_view;
  if (monitors.Statistics()) {
    timers.emplace(timer_view, monitors.TimerSources(), RunInfo::Instance(), RunStatus::Instance());
  }
  auto next_tick = std::chrono::steady_clock::now() + std::chrono::seconds(1);

  if (options.start_service) {
    // A failure's box has said its reason (without a window it answers at once).
    Say(form.StartService() ? StartedServiceLine(form) : kServiceNotStarted);
  }
  ConsoleReports reports(form, Say);
  if (options.login) {
    std::string refusal;
    if (std::optional<std::string> handed = LogInFromCommandLine(options, form, refusal)) {
      reports.SetLoginName(*handed);
    } else {
      reports.FailedLogin(refusal);
    }
  }

  auto handler = [&reports](platform::PostedMessage& message) { reports.Handle(message); };
  while (!g_stop.load()) {
    queue.Dispatch(handler, std::chrono::milliseconds(200));
    for (; timers && std::chrono::steady_clock::now() >= next_tick;
         next_tick += std::chrono::seconds(1)) {
      timers->TimerStart();
    }
  }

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

int RunManagerProgram(const ProgramOptions& options, int& argc, char** argv) {
  // A window when a display answers and the console was not asked for.
  const bool window = !options.console && vcl::Application().Initialize(argc, argv);
  std::shared_ptr<MainFormQueue> queue;
  if (!window) {
    queue = std::make_shared<MainFormQueue>();
    platform::InstallUserInterface(queue);
  }
  InstallStopSignals(&g_stop);

  manager::ConversionPluginSlot plugins;
  const BaseLibraries base = LoadBaseLibraries(&plugins);
  if (queue) queue->SetConsole(MessageText("SDKM030", true), ConsoleText);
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
      ShowBoxUntilStopped(box, g_stop);
    } else {
      platform::ShowMessageBox(box);
      if (options.start_service) Say(kServiceNotStarted);
    }
  } else {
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
        result = RunConsole(*queue, form, monitors, options);
      } else if (manager::TMainFrm* main_form = OpenMainWindow(*assembly, monitors)) {
        result = RunMainWindow(
            main_form, options,
            [&] {
              std::string refusal;
              if (LogInFromCommandLine(options, form, refusal)) return true;
              std::fprintf(stderr, "QVSdkManager: %s\n", refusal.c_str());
              return false;
            },
            Say, g_stop);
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
  if (window) vcl::Application().Finalize();
  platform::InstallUserInterface(nullptr);
  return result;
}
