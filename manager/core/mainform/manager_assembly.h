// ManagerAssembly: the manager's parts after its loader, wired as the program runs them: the logs
// (enciphered by the manager's own crypto binding), the main form's own QVSDK binding (which keeps
// the module loaded while no user is logged in), the system parameters, the handler of requests
// without a user, the processing port, what every session shares (the plug-in's identity, the
// idle wait of the setting SessionIdleWaitMs, the start of the update program with the bank's user
// token), the main form's core with the HTTPS files of the program's folder, and the request
// processor over the map of sessions, handed to the processing port.
//
// The program makes one after its loader (startup/base_libraries.h) has made gdm, QVCrypt, QVCom
// and SysInfo, and destroys it before it frees them; tests of the whole manager make theirs the
// same way. The destructor closes the form (services stopped, users logged out) and then takes
// the request processor and the logs down.
//
// Threads: made and destroyed on the main form's thread.
#pragma once

#include <memory>
#include <string>

#include "manager/core/mainform/main_form_core.h"

namespace manager {
class ConversionPluginSlot;
class TQVCryptSub;
}  // namespace manager

class ManagerAssembly {
 public:
  // plugins: the loader's plug-in slot; assistant_program: the update program's path.
  ManagerAssembly(manager::ConversionPluginSlot& plugins, const std::string& assistant_program);
  ~ManagerAssembly();
  ManagerAssembly(const ManagerAssembly&) = delete;
  ManagerAssembly& operator=(const ManagerAssembly&) = delete;

  MainFormCore& Form();
  // The loader's plug-in slot (the process's conversion plug-in).
  manager::ConversionPluginSlot& Plugins();
  // The manager's crypto binding (logs, the lock-password file); null when it is missing.
  manager::TQVCryptSub* CryptSub();
  // Why the manager's crypto binding is missing (its logs then write in the clear or not at all);
  // empty when it is there.
  const std::string& CryptFailure() const;
  // Why the main form's own QVSDK binding is missing (the sessions' logins then fail with the
  // same text); empty when it is there.
  const std::string& SdkFailure() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
