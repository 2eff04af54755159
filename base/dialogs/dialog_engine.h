// The login engine's steps as the dialogs call them: one narrow interface, so that a dialog's
// logic can be run against a scripted engine. The installed engine is the real one (COnlineLogin
// and KeyHelper, online_login.h and key_rules.h) unless a test installs its own.
//
// Failures travel as TException, as the engine raises them. Threads: the installed engine is
// read and replaced under a lock; its steps run on the dialog's thread.
#pragma once

#include <cstdint>
#include <memory>

#include "base/online_login.h"
#include "framework/types/qv_string.h"
#include "framework/types/qv_string_vector.h"

namespace base {

class DialogEngine {
 public:
  DialogEngine() = default;
  DialogEngine(const DialogEngine&) = delete;
  DialogEngine& operator=(const DialogEngine&) = delete;
  virtual ~DialogEngine() = default;

  // Refreshes the server list; a failure is logged and raises nothing.
  virtual void DownloadHostList() = 0;
  // The secure envelope for the selected server's environment. The real engine goes on without
  // one where the crypto library makes none (its failure is logged), as the login's preparation
  // does; a scripted engine may raise TException as a failure.
  virtual void CreateFSE() = 0;
  virtual bool InitLogin(QVStringVector& loginNames, QVString& error) = 0;
  virtual void CreateCommRoute() = 0;
  // 0 logged in; non-zero stopped with the user told; TException otherwise.
  virtual int Login(LoginRecord& request, uint64_t owner) = 0;
  // KeyHelper::UpdateDoubleCert: the key's certificates from the bank written into the key.
  virtual bool UpdateDoubleCert() = 0;
  // QVCom's UninitCom for the calling thread.
  virtual void CloseCommRoute() = 0;
  // QVCrypt's FreeFSE, then QVCom's UninitCom.
  virtual void ReleaseEnvelopeAndChannel() = 0;
};

// The installed engine (the real one when none was installed).
std::shared_ptr<DialogEngine> Engine();
// Installs engine and returns the one it replaces; null puts the real one back.
std::shared_ptr<DialogEngine> InstallDialogEngine(std::shared_ptr<DialogEngine> engine);

// The route of a dialog that talks to the bank outside a login: the bank's current server list
// first, then the thread's route to the selected server. The stored list is refreshed only by the
// online login and the communication settings: it may name a server the bank has since left, or
// none before the installation's first login. TException of the route.
void CreateCommRouteOutsideLogin();

}  // namespace base
