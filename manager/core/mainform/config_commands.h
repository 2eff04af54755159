// The main form's configuration commands, which open the base module's account dialogs through
// QVSDK's SetConfig: the communication settings (type 1, SDKM027 after a change), the
// administrator registration (type 6, the base module's text shown unless cancelled), the
// certificate view (a key-PIN login, type 5, then the logout; SDKM109 while users are logged
// in), and for a logged-in user, on that user's session, the login password change (type 3)
// and the login name change (type 2). A cancelled dialog (-7) shows nothing; any other failure
// shows the text QVSDK or the base module gave.
//
// Each command runs on a thread of its own with its own binding of QVSDK (the session's thread
// for a user's command), so that the dialogs' logic and their host calls stay off the window's
// thread while their windows live on it: the window, its tray and the users' requests go on
// while a dialog is open. One command at a time: a command while one runs does nothing.
//
// Threads: the commands and Stop on the main form's thread; the work on the command's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "manager/core/sessions/qvsdk_main_map.h"

class ManagerPort;
class SdkBinding;

class ConfigCommands {
 public:
  // The configuration types of SetConfig.
  static constexpr int32_t kCommSettings = 1;
  static constexpr int32_t kLoginName = 2;
  static constexpr int32_t kLoginPassword = 3;
  static constexpr int32_t kCertificateView = 5;
  static constexpr int32_t kNewUser = 6;

  ConfigCommands(ManagerPort& port, std::string app_name);
  ~ConfigCommands();
  ConfigCommands(const ConfigCommands&) = delete;
  ConfigCommands& operator=(const ConfigCommands&) = delete;

  // owner: the main form's window handle, the owner of the certificate view's login.
  void CommSetting();
  void RegisterAdmin();
  void ViewCertificate(uint64_t owner);
  // type kLoginPassword or kLoginName for the logged-in user of that name.
  void ForUser(QVSdkMainMap& sessions, const std::string& login_name, int32_t type);

  bool Running() const { return running_.load(); }
  // Tells a running command's dialog to close and waits for the command (wait: how the main
  // form's thread waits; empty: it blocks).
  void Stop(const QVSdkMainMap::StopWait& wait);
  // Tells a running command's dialog to close without waiting (Running tells when it ended).
  void RequestStop() { stopping_.store(true); }
  // The program's end could not wait for the command any longer: its thread is let go
  // (abandoned_work.h).
  void Abandon();

 private:
  // Runs work on a new thread unless a command runs.
  void Start(std::function<void()> work);
  // The command's own binding of QVSDK; null (the failure shown) when it cannot be made.
  std::unique_ptr<SdkBinding> Binding();

  ManagerPort& port_;
  const std::string app_name_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::mutex thread_lock_;  // the thread's start and join
  std::thread thread_;
};
