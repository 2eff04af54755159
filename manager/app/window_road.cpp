#include "manager/app/window_road.h"

#include <optional>
#include <string>
#include <utility>

#include "framework/bindings/t_qv_com.h"
#include "manager/app/console_reports.h"
#include "manager/app/manager_monitors.h"
#include "manager/app/stop_watch.h"
#include "manager/core/binding/crypt_sub.h"
#include "manager/core/mainform/manager_assembly.h"
#include "manager/core/sessions/abandoned_work.h"
#include "manager/core/startup/base_dialog_forms.h"
#include "manager/forms/about/about_forms.h"
#include "qvplatform/installation.h"
#include "qvplatform/log.h"
#include "vcl/application.h"
#include "vcl/timer.h"

namespace {

// How often the window looks whether the login's credentials have come.
constexpr uint32_t kCredentialsWatchMs = 100;

}  // namespace

manager::MainFrmServices MainWindowServices(ManagerAssembly& assembly, ManagerMonitors& monitors) {
  manager::MainFrmServices services;
  services.core = &assembly.Form();
  services.lock_cipher = assembly.CryptSub();
  services.crypt = assembly.CryptSub();
  services.plugins = &assembly.Plugins();
  services.com = g_QVCom;
  services.start_threads = [&monitors] { monitors.Start(); };
  services.stop_threads = [&monitors] { monitors.StopStatistics(); };
  services.timer_sources = [&monitors](MainFormCore&) { return monitors.TimerSources(); };
  const std::string install = platform::InstallPath();
  if (!install.empty()) services.tool_icons = install + "Images/";
  return services;
}

manager::TMainFrm* OpenMainWindow(ManagerAssembly& assembly, ManagerMonitors& monitors) {
  vcl::Application().SetIconFile(manager::ProgramIconFile());
  std::string failure;
  if (!InstallBaseDialogForms(&failure)) {
    platform::LogError("the base module's dialogs stay without windows: " + failure);
  }
  return manager::OpenMainFrm(MainWindowServices(assembly, monitors));
}

int RunMainWindow(manager::TMainFrm* form, const ProgramOptions& options,
                  const CredentialsSource& credentials_source,
                  const std::function<void(CredentialsOutcome)>& log_in,
                  const std::function<void(const std::string&)>& say,
                  const std::atomic<bool>& stop) {
  MainFormCore& core = form->Core();
  core.SetLogEcho(say);
  // A stop signal closes the window as its exit command does, without the question; inside a
  // modal box or dialog the close ends those first and runs once they returned (vcl/form.h).
  // The watch runs from the loop's first moment, so that it also ends a box or dialog of the
  // command line's commands below.
  std::optional<StopWatch> watch;
  watch.emplace(stop, [form] {
    form->OnCloseQuery = nullptr;
    form->Close();
  });
  // The login's credentials, read beside the loop: the operator may take a while to type them.
  // The watch of their arrival runs the login on this thread.
  std::optional<CredentialsReader> credentials;
  vcl::TTimer credentials_watch(nullptr);
  credentials_watch.SetEnabled(false);
  credentials_watch.SetInterval(kCredentialsWatchMs);
  credentials_watch.OnTimer = [&](vcl::TObject*) {
    std::optional<CredentialsOutcome> outcome = TakeCredentials(credentials);
    if (!outcome) return;
    credentials_watch.SetEnabled(false);
    if (!stop.load()) log_in(std::move(*outcome));
  };
  // The command line's commands run inside the GUI loop, as the window's own commands do: a box
  // they open (the start's failure, the settings it asks for, a login's refusal) nests in that
  // loop, where the watch sees a stop signal; a command is not begun once the end was asked for.
  vcl::TTimer commands(nullptr);
  commands.SetInterval(1);
  commands.OnTimer = [&](vcl::TObject*) {
    commands.SetEnabled(false);
    if (options.start_service && !stop.load()) {
      if (core.StartService(false, [&say] { say(kServiceNotStarted); })) {
        core.UpdateServiceButtons();
        say(StartedServiceLine(core));
      }
    }
    if (options.login && !stop.load()) {
      credentials.emplace(credentials_source, nullptr);
      credentials_watch.SetEnabled(true);
    }
  };
  commands.SetEnabled(true);
  vcl::Application().Run();
  commands.SetEnabled(false);
  credentials_watch.SetEnabled(false);
  // A login still being read is not waited for.
  credentials.reset();
  watch.reset();
  core.SetLogEcho({});
  vcl::TCloseAction action = vcl::TCloseAction::caFree;
  form->FormClose(form, action);
  vcl::Application().SetMainForm(nullptr);
  vcl::Free(form);
  // A session the end abandoned may still reach the dialogs' module: it stays loaded, and the
  // program ends without unloading anything (manager_program.cpp).
  if (!AbandonedWorkRunning()) RemoveBaseDialogForms();
  return 0;
}
