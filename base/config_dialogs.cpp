/*
 * Turns a configuration type into a dialog and the dialog's end into a result code. SetConfigBody
 * looks the type up in kConfigTypes, lets CheckInited test readiness with that entry's login need,
 * and calls the launcher. The launchers can also be called directly, as the certificate view does
 * with OpenKeyPinDialog, and then the readiness check is the caller's task.
 */
#include "base/config_dialogs.h"

#include <iterator>
#include <optional>

#include "base/base_module.h"
#include "base/dialogs/dialog_runners.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "forms/form_logic.h"
#include "framework/bindings/gdm.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "framework/system/sys_info.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

uint64_t OwnerOr(uint64_t owner) { return owner != 0 ? owner : ApplicationHandle(); }

// Any end other than confirmation counts as cancelled, so a dialog that closed itself after an
// error gives the same result as the user's cancel.
int Ended(bool confirmed, char* error) {
  if (confirmed) return kResultOk;
  WriteMessage(error, LocalizeMessage("BAS0069", false));
  return kResultCancelled;
}

// Reads the flag kept in the user information and does not look for the key itself, so a key
// plugged in since then is not noticed here.
bool KeyFound(char* error) {
  if (Info().UserInfo.GetCertLogin()) return true;
  WriteMessage(error, LocalizeMessage("BAS0007", false));
  return false;
}

}  // namespace

int OpenCommConfigDialog(char* error) {
  return Ended(RunCommConfigDialog(ApplicationHandle()) == forms::kModalOk, error);
}

int OpenModifyLoginNameDialog(const std::string& loginName, char* error, uint64_t owner) {
  return Ended(RunLoginNameChangeDialog(OwnerOr(owner), loginName) == forms::kModalOk, error);
}

int OpenPasswordDialog(const std::string& loginName, char* error) {
  return Ended(RunPasswordChangeDialog(ApplicationHandle(), loginName) == forms::kModalOk, error);
}

int OpenKeyPinDialog(char* error) {
  if (!KeyFound(error)) return kResultNoKey;
  return Ended(RunKeyPinChangeDialog(ApplicationHandle()) == forms::kModalOk, error);
}

int OpenCertViewDialog(char* error) {
  if (!KeyFound(error)) return kResultNoKey;
  return Ended(RunCertViewDialog(ApplicationHandle()) == forms::kModalOk, error);
}

int OpenNewUserDialog(char* error) {
  return Ended(RunNewUserDialog(ApplicationHandle()) == forms::kModalOk, error);
}

namespace {

// One row of the table: whether the type needs an online login, and the function that runs it.
struct ConfigType {
  bool loginNeeded;
  int (*launch)(char* error);
};

// The table's launchers take only the error buffer, so this and LaunchPassword fetch the login
// name themselves, at the time of the call.
int LaunchModifyLoginName(char* error) {
  return OpenModifyLoginNameDialog(Info().UserInfo.GetLoginName(), error, 0);
}

int LaunchPassword(char* error) {
  return OpenPasswordDialog(Info().UserInfo.GetLoginName(), error);
}

// Types 1 to 6, in order.
constexpr ConfigType kConfigTypes[] = {
    {false, OpenCommConfigDialog}, {true, LaunchModifyLoginName}, {true, LaunchPassword},
    {false, OpenKeyPinDialog},     {false, OpenCertViewDialog},   {false, OpenNewUserDialog},
};

}  // namespace

int SetConfigBody(int type, char* error) {
  constexpr int kTypes = static_cast<int>(std::size(kConfigTypes));
  // Guards the index below: type 1 is entry 0 and type 6 is entry 5, while 0 and 7 are refused.
  if (type < 1 || type > kTypes) throw TException(MessageWithCode("BAS0016"));
  const ConfigType& config = kConfigTypes[type - 1];
  // Has to come before the launch, because the launchers read Info(), which needs the objects
  // tested here.
  const int ready = CheckInited(config.loginNeeded, error);
  if (ready != kResultOk) return ready;
  return config.launch(error);
}

}  // namespace base
