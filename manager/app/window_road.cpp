#include "manager/app/window_road.h"

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "manager/app/manager_monitors.h"
#include "manager/core/binding/crypt_sub.h"
#include "manager/core/mainform/manager_assembly.h"
#include "manager/core/sessions/abandoned_work.h"
#include "manager/core/startup/base_dialog_forms.h"
#include "manager/forms/about/about_forms.h"
#include "qvplatform/installation.h"
#include "qvplatform/log.h"
#include "vcl/application.h"
#include "vcl/timer.h"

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
                  const std::function<bool()>& read_credentials_and_log_in,
                  const std::function<void(const std::string&)>& say,
                  const std::atomic<bool>& stop) {
  MainFormCore& core = form->Core();
  core.SetLogEcho(say);
  if (options.start_service && core.StartService(false)) {
    core.UpdateServiceButtons();
    say(core.ServiceType() + " service on port " + std::to_string(core.BoundPort()));
  }
  if (options.login) read_credentials_and_log_in();
  // A stop signal closes the window as its exit command does, without the question; inside a
  // modal box or dialog the close ends those first and runs once they returned (vcl/form.h).
  vcl::TTimer watch(nullptr);
  watch.SetInterval(200);
  watch.OnTimer = [form, &stop](vcl::TObject*) {
    if (!stop.load()) return;
    form->OnCloseQuery = nullptr;
    form->Close();
  };
  watch.SetEnabled(true);
  vcl::Application().Run();
  watch.SetEnabled(false);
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
