/*
 * Keeps the process-wide form host under a lock, and for each thread its login hooks with a flag
 * telling whether the thread holds what they guard. UserWait lets go for its scope; a DialogStep
 * inside that wait takes it back for its own. Each destructor undoes only what its constructor
 * did, so nested scopes must end in reverse order on the thread that began them.
 */
#include "qvplatform/login_dialog_forms.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "qvplatform/log.h"

namespace platform {
namespace {

std::mutex g_host_mutex;  // guards g_host
std::shared_ptr<forms::FormHost> g_host;

// The calling thread's login: its hooks, and whether it holds what they guard.
struct ThreadLogin {
  LoginWaitHooks hooks;
  bool held = true;
};

ThreadLogin& OfThread() {
  thread_local ThreadLogin login;
  return login;
}

// Runs a hook; one that fails is logged, so that a scope's end never throws.
void RunHook(const std::function<void()>& hook, const char* what) {
  try {
    hook();
  } catch (const std::exception& e) {
    LogError(std::string("login wait: ") + what + " failed: " + e.what());
  } catch (...) {
    LogError(std::string("login wait: ") + what + " failed");
  }
}

}  // namespace

std::shared_ptr<forms::FormHost> InstallDialogFormHost(std::shared_ptr<forms::FormHost> host) {
  std::lock_guard<std::mutex> guard(g_host_mutex);
  return std::exchange(g_host, std::move(host));
}

std::shared_ptr<forms::FormHost> InstalledDialogFormHost() {
  std::lock_guard<std::mutex> guard(g_host_mutex);
  return g_host;
}

LoginWaitHooks SetThreadLoginWaitHooks(LoginWaitHooks hooks) {
  ThreadLogin& login = OfThread();
  // New hooks start as held: the calling thread must already hold what they guard.
  login.held = true;
  return std::exchange(login.hooks, std::move(hooks));
}

LoginWaitHooks ThreadLoginWaitHooks() { return OfThread().hooks; }

bool LoginWaitCancelled() {
  const ThreadLogin& login = OfThread();
  return login.hooks.cancelled && login.hooks.cancelled();
}

UserWait::UserWait() : released_(false) {
  ThreadLogin& login = OfThread();
  // A UserWait nested in another finds held false and does nothing, so release runs once and only
  // the outer scope reacquires.
  if (!login.held || !login.hooks.release) return;
  RunHook(login.hooks.release, "release");
  login.held = false;
  released_ = true;
}

UserWait::~UserWait() {
  if (!released_) return;
  ThreadLogin& login = OfThread();
  if (login.hooks.reacquire) RunHook(login.hooks.reacquire, "reacquire");
  // Set even when the hook failed, since RunHook only logs the failure.
  login.held = true;
}

DialogStep::DialogStep() : taken_(false) {
  ThreadLogin& login = OfThread();
  if (login.held || !login.hooks.reacquire) return;
  RunHook(login.hooks.reacquire, "reacquire");
  login.held = true;
  taken_ = true;
}

DialogStep::~DialogStep() {
  if (!taken_) return;
  ThreadLogin& login = OfThread();
  if (login.hooks.release) RunHook(login.hooks.release, "release");
  login.held = false;
}

}  // namespace platform
