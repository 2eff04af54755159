// MainFormCore: the main form's logic without its widgets. The form (the window, or the
// program's command line without a display) drives it:
// - creation and closing (the first log line SDKM038 and the panels SDKM090 and SDKM043; the close
//   question SDKM026; closing shows SDKM025, has the socket and the HTTP service take no further
//   request, tells every session, login and configuration command to end at once (their dialogs
//   close as cancelled; the requests queued are answered with SDKM285 and the exchange with the
//   bank in progress is cancelled), waits for the requests being served and the users' logouts
//   within EndWaitBound (abandoned_work.h), writes SDKM283 for each session still running then,
//   lets go of a service still serving, and writes SDKM039);
// - the start and stop commands of the request service of the option ServiceType on the port of
//   the option ServicePort (HTTP, HTTPS, HTTPWEB or SOCKET; any other non-empty type is a plain
//   HTTP service read as HTTPWEB, and no type is refused);
// - the log-in command (one session per command) and the log-out command (with its question,
//   MenuLogoutClick), the session list's selection and the items that follow it;
// - the sessions' window messages 1125 to 1128 and the base module's 6024 (HandleMessage), which
//   enter a logged-in session into the map of sessions (SDKM017 for a name already there), mark
//   the users' rows and fill the log list;
// - UpdateServiceButtons: which service and login commands are enabled;
// - the configuration commands of the base module's account dialogs (config_commands.h).
// What the form shows lives here as data (panels, the users' rows, the log list) and, when the
// form gives its view (SetView), in the form's controls by their names: LoginInfoLv, listLog,
// StatusBar1 (four panels) and the command items (ToolButtonStart, MenuStopService ...).
//
// Threads: every member runs on the main form's thread; the services and sessions run their own.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "forms/form_view.h"
#include "manager/core/mainform/config_commands.h"
#include "manager/core/service/service_limits.h"
#include "manager/core/service/tls_context.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "qvplatform/user_interface.h"

class ManagerPort;
class HttpService;
class SocketService;

// A row of the session list: the caption and the five columns after it.
struct UserRow {
  std::string login_name;
  std::string login_time;  // "yyyy-mm-dd hh:nn:ss"
  std::string iccard_login;
  std::string card_user;  // SDKM018's text for ICCLGN "Y", else SDKM019's
  std::string user_name;
  std::string state;
  std::string corporation;  // CORNBR, the company's online-banking number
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

  // The form's controls (not owned; null: none, the program without a window).
  void SetView(forms::FormView* view);
  // How the main thread waits for a session that logs out (QVSdkMainMap::StopWait).
  void SetStopWait(QVSdkMainMap::StopWait wait) { stop_wait_ = std::move(wait); }
  // Receives every log-list line as well (the window's console mirror); empty: none.
  void SetLogEcho(std::function<void(const std::string&)> echo) { log_echo_ = std::move(echo); }
  // Refreshes the run-information panel; a selection runs it when RunInfo is "TRUE".
  void SetRunInfoRefresh(std::function<void()> refresh) { run_info_refresh_ = std::move(refresh); }

  void FormCreate();
  // The close question (SDKM026); true when the form may close.
  bool FormCloseQuery();
  // Runs once; later calls do nothing.
  void FormClose();

  // Refuses every start with the text (the loader could not make what the service needs); an
  // empty text allows starts again.
  void SetStartRefusal(const std::string& text);
  void SetTlsFilesSource(TlsFilesSource source) { tls_files_ = std::move(source); }
  // Runs after a start refused for a missing ServiceType or ServicePort (the settings command);
  // empty: none.
  void SetSettingsCommand(std::function<void()> open_settings) {
    open_settings_ = std::move(open_settings);
  }
  // The address the services listen on ("0.0.0.0": every local address).
  void SetListenAddress(const std::string& address) { listen_address_ = address; }

  // inform: the information box that the service runs (a start from the command line has none).
  // A start that fails is written to the log list and the system log before its box shows (a
  // program ended while the box is open still leaves its reason); refused, when given, runs then
  // too.
  bool StartService(bool inform = true, const std::function<void()>& refused = {});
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
  // Stops the user's session and forgets it, with its row.
  void LogOut(const std::string& login_name);
  // The log-out command on the selected row: SDKM021 without one, the question SDKM022, then
  // LogOut, the log-list row SDKM042 and the panel of the users.
  void MenuLogoutClick();
  // The selection of the session list changed: the row of login_name is now selected or not.
  void LoginInfoLvSelectItem(const std::string& login_name, bool selected);
  // The login name of the selected row; empty when none is selected.
  const std::string& SelectedLogin() const { return selected_; }
  void UpdateServiceButtons();
  // Empties the window's log list (the log files are untouched).
  void PMenuClearSysLogListClick();

  // The configuration commands (config_commands.h): the communication settings, the
  // administrator registration, the certificate view (SDKM109 while users are logged in), and
  // the login password and login name changes of the selected logged-in user.
  void MenuCommSettingClick();
  void menuRegisterAdminClick();
  void menuViewCertClick();
  void MenuModifyPwdClick();
  void MenuModifyLoginNameClick();
  ConfigCommands& Config() { return *config_; }

  // A message posted to the main form; returns true when it was one of the sessions'.
  bool HandleMessage(platform::PostedMessage& message);
  // The same with the message's parts (the record stays the sender's; a session is taken out).
  bool HandleMessage(uint32_t number, const std::string& text, platform::PostedRecord* record);

  QVSdkMainMap& Sessions() { return sessions_; }
  std::vector<UserRow> Rows() const;
  std::vector<LogLine> LogList() const;
  const std::string& StatusText() const { return status_text_; }
  const std::string& ServiceStateText() const { return service_state_text_; }
  // A status panel's text (0 progress, 1 service, 2 users, 3 run clock).
  std::string PanelText(int panel) const;
  void SetPanelText(int panel, const std::string& text);

 private:
  class ViewLogList;

  void AddLog(const std::string& text, int32_t level, bool to_system_log);
  void OnLoginDone(platform::PostedRecord* record);
  // A session the form does not keep (its login failed, or its name is there already): told to
  // stop, and joined once its thread has ended.
  void Leave(std::shared_ptr<QVSdkMain> session);
  void JoinLeftSessions();
  // Waits as the form waits for a session (stop_wait_), or sleeps between looks without one.
  void WaitForEnd(const std::function<bool()>& done);
  // Whether a service serves a request now, after it stopped taking connections (FormClose).
  bool ServicesBusy() const;
  // Whether a service's workers still run after its connections closed (FormClose).
  bool ServicesServing() const;
  // Stops the services whose requests are served, and abandons the others (FormClose).
  void EndServices();
  void OnLoginState(platform::PostedRecord* record);
  void Inform(const std::string& text);
  void ShowUsersPanel();
  void ShowRows();
  void ShowServicePanels();
  void EnableItems(std::initializer_list<const char*> names, bool enabled);

  ManagerPort& port_;
  SessionContext session_context_;
  const ServiceLimits limits_;
  QVSdkMainMap sessions_;
  std::unique_ptr<ConfigCommands> config_;
  std::unique_ptr<HttpService> http_;
  std::unique_ptr<SocketService> socket_;
  TlsFilesSource tls_files_;
  std::string listen_address_ = "0.0.0.0";
  std::string start_refusal_;
  std::string service_type_;
  int32_t service_port_ = 0;
  std::string status_text_;
  std::string service_state_text_;
  forms::FormView* view_ = nullptr;
  std::unique_ptr<ViewLogList> view_log_;
  QVSdkMainMap::StopWait stop_wait_;
  std::function<void()> run_info_refresh_;
  std::function<void()> open_settings_;
  std::function<void(const std::string&)> log_echo_;
  std::string selected_;
  // The sessions of the log-in command whose first login the form has not handled yet: nothing
  // of them may outlive the form (a dialog still open, a thread still running at the exit).
  std::mutex logins_lock_;
  std::vector<std::shared_ptr<QVSdkMain>> logins_;
  // Sessions let go whose threads have not been joined yet (main form's thread only).
  std::vector<std::shared_ptr<QVSdkMain>> leaving_;
  bool closed_ = false;
  mutable std::mutex display_lock_;  // rows, log list and panels, read by displays on other threads
  std::vector<UserRow> rows_;
  std::vector<LogLine> log_list_;
  std::string panels_[4];
};
