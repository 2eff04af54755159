// MainFormCore: the main form's service duties without its widgets. The form (the Qt window, or
// the program's command line until it comes) drives it:
// - creation and closing (start and last log lines; closing stops the service and every session);
// - the start and stop commands of the request service of the option ServiceType on the port of
//   the option ServicePort (HTTP, HTTPS, HTTPWEB or SOCKET; any other non-empty type is a plain
//   HTTP service read as HTTPWEB, and no type is refused);
// - the log-in command (one session per command) and the log-out command;
// - the sessions' window messages 1125 to 1128 (HandleMessage), which enter a logged-in session
//   into the map of sessions, mark the users' rows and fill the log list.
// What the form shows lives here as data (status texts, the users' rows, the log list).
//
// Threads: every member runs on the main form's thread; the services and sessions run their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "manager/core/service/service_limits.h"
#include "manager/core/service/tls_context.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "qvplatform/user_interface.h"

class ManagerPort;
class HttpService;
class SocketService;

struct UserRow {
  std::string login_name;
  std::string login_time;  // "yyyy-mm-dd hh:nn:ss"
  std::string iccard_login;
  std::string user_name;
  std::string state;
};

struct LogLine {
  int32_t level = 0;
  std::string text;
};

class MainFormCore {
 public:
  // The TLS files of the HTTPS service: "QVSdkSSL.key", ".crt" and ".pem" in the program's folder.
  using TlsFilesSource = std::function<TlsFiles()>;

  MainFormCore(ManagerPort& port, const SessionContext& sessions, ServiceLimits limits);
  ~MainFormCore();
  MainFormCore(const MainFormCore&) = delete;
  MainFormCore& operator=(const MainFormCore&) = delete;

  void FormCreate();
  void FormClose();

  // Refuses every start with the text (the loader could not make what the service needs); an
  // empty text allows starts again.
  void SetStartRefusal(const std::string& text);
  void SetTlsFilesSource(TlsFilesSource source) { tls_files_ = std::move(source); }
  // The address the services listen on ("0.0.0.0": every local address).
  void SetListenAddress(const std::string& address) { listen_address_ = address; }

  bool StartService();
  // Stops after the operator's confirmation (a question box).
  bool StopService(bool ask = true);
  bool IsServiceRunning() const;
  const std::string& ServiceType() const { return service_type_; }
  int32_t ServicePort() const { return service_port_; }
  // The port the running service listens on.
  int BoundPort() const;

  // The log-in command: a new session for the next user; it reports through 1125 and 1126.
  // given_login_name is the name the operator gave, when known (it names a failed login).
  std::shared_ptr<QVSdkMain> LogIn(const std::string& given_login_name = {});
  // The log-out command: stops the user's session and forgets it.
  void LogOut(const std::string& login_name);

  // A message posted to the main form; returns true when it was one of the sessions'.
  bool HandleMessage(platform::PostedMessage& message);

  QVSdkMainMap& Sessions() { return sessions_; }
  std::vector<UserRow> Rows() const;
  std::vector<LogLine> LogList() const;
  const std::string& StatusText() const { return status_text_; }
  const std::string& ServiceStateText() const { return service_state_text_; }

 private:
  void AddLog(const std::string& text, int32_t level, bool to_system_log);
  void OnLoginDone(platform::PostedMessage& message);
  void OnLoginState(platform::PostedMessage& message);
  void Inform(const std::string& text);

  ManagerPort& port_;
  SessionContext session_context_;
  const ServiceLimits limits_;
  QVSdkMainMap sessions_;
  std::unique_ptr<HttpService> http_;
  std::unique_ptr<SocketService> socket_;
  TlsFilesSource tls_files_;
  std::string listen_address_ = "0.0.0.0";
  std::string start_refusal_;
  std::string service_type_;
  int32_t service_port_ = 0;
  std::string status_text_;
  std::string service_state_text_;
  mutable std::mutex display_lock_;  // rows and log list, read by displays on other threads
  std::vector<UserRow> rows_;
  std::vector<LogLine> log_list_;
};
