// The login dialog seam's part for dialogs shown on real forms (qvplatform/login_dialogs.h is the
// part that collects input without them).
//
// The form host. The base module runs its dialogs' logic and asks the process's form host
// (forms/form_host.h) for each dialog's form. The host lives in a module of its own, which only a
// process running the component layer's GUI loads and installs here; the slot is one per
// process, so that every module that runs a dialog finds it. Without one, the dialogs keep their
// forms in memory and take their input through LoginDialogs. The slot names the host's type
// only: the platform never calls it.
//
// The waits of a login. A login holds locks that keep other logins and requests out while it
// runs (the manager's login gate, the base module's login lock). A dialog that waits for its user
// gives them back for the wait, and takes them again for each step it runs (a handler of the
// dialog, which may talk to the bank), so that the main window, other users' requests and a
// second user's login dialog go on while a user types. The code that took the locks sets the
// calling thread's hooks (SetThreadLoginWaitHooks); the dialog marks its user waits (UserWait)
// and its steps (DialogStep). Scopes nest: a dialog opened by a step of another releases again,
// and a step inside a wait takes the locks again. Without hooks the scopes do nothing.
//
// Threads: the form host slot may be read and replaced from any thread (the running call keeps
// the old host alive). The hooks and scopes belong to the calling thread; the hooks run on it.
#pragma once

#include <functional>
#include <memory>

#include "qvplatform/api.h"

namespace forms {
class FormHost;
}

namespace platform {

// Installs host (null: none) and returns the one it replaces.
QVP_API std::shared_ptr<forms::FormHost> InstallDialogFormHost(
    std::shared_ptr<forms::FormHost> host);
// The installed host, or null.
QVP_API std::shared_ptr<forms::FormHost> InstalledDialogFormHost();

struct LoginWaitHooks {
  // Gives back what the login holds, and takes it again; empty: nothing to give back.
  std::function<void()> release{};
  std::function<void()> reacquire{};
  // True when the login is to end: a dialog that waits for its user closes (cancelled).
  std::function<bool()> cancelled{};
};

// Sets the calling thread's hooks and returns the ones they replace (set them back when the
// login ends). The thread holds what they guard when they are set.
QVP_API LoginWaitHooks SetThreadLoginWaitHooks(LoginWaitHooks hooks);
// The calling thread's hooks, for code that adds a lock of its own around them.
QVP_API LoginWaitHooks ThreadLoginWaitHooks();
// Whether the calling thread's login is to end (false without hooks).
QVP_API bool LoginWaitCancelled();

// A wait for the user: what the thread holds is given back while the scope lives.
class QVP_API UserWait {
 public:
  UserWait();
  ~UserWait();
  UserWait(const UserWait&) = delete;
  UserWait& operator=(const UserWait&) = delete;

 private:
  bool released_;
};

// A step of a dialog: what a surrounding wait gave back is held again while the scope lives.
class QVP_API DialogStep {
 public:
  DialogStep();
  ~DialogStep();
  DialogStep(const DialogStep&) = delete;
  DialogStep& operator=(const DialogStep&) = delete;

 private:
  bool taken_;
};

}  // namespace platform
