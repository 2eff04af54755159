/*
 * Reaches the dialog module through two entry points bound by name, so this program needs no
 * link-time dependency on it. Both public functions go through Call, which loads the module on
 * first use.
 */
#include "manager/core/startup/base_dialog_forms.h"

#include "qvplatform/modules.h"

namespace {

constexpr char kModule[] = "QVBaseForms.dll";
using FormsEntry = int (*)();

// The module, loaded once for the process.
platform::ModuleHandle Module() {
  // The static is set once, so a failed load is remembered too: later calls see null and do not
  // try again.
  static const platform::ModuleHandle module = platform::LoadModule(kModule);
  return module;
}

bool Call(const char* entry, std::string* failure) {
  const platform::ModuleHandle module = Module();
  auto* call = module != nullptr ? reinterpret_cast<FormsEntry>(platform::BindByName(module, entry))
                                 : nullptr;
  // A module that did not load and an entry that is not in it both end here, with the platform's
  // last error as the reason.
  if (call == nullptr) {
    if (failure != nullptr) *failure = platform::LastModuleError().text;
    return false;
  }
  // The entries report success as 0, the reverse of the bool returned here.
  if (call() == 0) return true;
  if (failure != nullptr) *failure = std::string(entry) + " failed";
  return false;
}

}  // namespace

bool InstallBaseDialogForms(std::string* failure) { return Call("QvInstallBaseForms", failure); }

void RemoveBaseDialogForms() { Call("QvRemoveBaseForms", nullptr); }
