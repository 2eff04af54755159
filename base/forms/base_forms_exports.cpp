// The contract of libQVBaseForms.so: the widget forms of the base module's dialogs, loaded only
// by a process that runs the component layer's GUI (the manager with its window). Loading the
// module installs nothing; QvInstallBaseForms installs its form host into the login dialog seam
// and sets the form base of this module for the base module's forms (their texts under the
// application "QVBase", Enter as Tab where SYS:BASE:SIMULATETAB is set). QvRemoveBaseForms, and
// the module's unloading, take the host out again when it is still the installed one. Install
// binds this module's gdm to the process's store (gdm is loaded by then).
//
// Both return 0, or -1 when they failed (the reason logged); they never throw. Any thread.
#include <exception>
#include <memory>

#include "base/forms/base_form_host.h"
#include "forms/vcl_forms/form_base_settings.h"
#include "framework/bindings/gdm.h"
#include "framework/types/t_exception.h"
#include "qvplatform/log.h"
#include "qvplatform/login_dialog_forms.h"

namespace {

// The module's host while it is installed; its end (the module leaving the process) takes the
// host out of the seam before the module's code goes.
struct OwnHost {
  ~OwnHost() { Remove(); }
  void Remove() {
    if (host == nullptr) return;
    if (platform::InstalledDialogFormHost() == host) platform::InstallDialogFormHost(nullptr);
    host.reset();
  }
  std::shared_ptr<forms::FormHost> host;
} g_own;

}  // namespace

extern "C" __attribute__((visibility("default"))) int QvInstallBaseForms() {
  try {
    // The forms read the store (the application's name, SYS:BASE:SIMULATETAB) through this
    // module's own binding of gdm, which the process has loaded already.
    GDM::GetInstance();
    forms::FormBaseSettings settings;
    settings.appName = "QVBase";
    settings.enterMovesFocus = true;
    forms::SetFormBaseSettings(settings);
    if (g_own.host == nullptr) g_own.host = std::make_shared<base_forms::BaseFormHost>();
    platform::InstallDialogFormHost(g_own.host);
    return 0;
  } catch (const TException& e) {
    platform::LogError("QvInstallBaseForms: " + e.GetMessage());
  } catch (const std::exception& e) {
    platform::LogError(std::string("QvInstallBaseForms: ") + e.what());
  } catch (...) {
    platform::LogError("QvInstallBaseForms failed");
  }
  return -1;
}

extern "C" __attribute__((visibility("default"))) int QvRemoveBaseForms() {
  try {
    g_own.Remove();
    return 0;
  } catch (...) {
    platform::LogError("QvRemoveBaseForms failed");
  }
  return -1;
}
