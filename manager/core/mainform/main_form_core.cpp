#include "manager/core/mainform/main_form_core.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

#include "framework/system/t_sys_property.h"
#include "manager/core/logs/log_list.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "manager/core/sessions/abandoned_work.h"
#include "manager/core/sessions/session_messages.h"

namespace {

constexpr int kProgressPanel = 0;
constexpr int kServicePanel = 1;
constexpr int kUsersPanel = 2;

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

bool AskOk(const std::string& text) {
  platform::MessageBoxRequest box;
  box.text = text;
  box.icon = platform::MessageBoxIcon::kQuestion;
  box.buttons = platform::MessageBoxButtons::kOkCancel;
  return platform::ShowMessageBox(box) == platform::MessageBoxButton::kOk;
}

// The system parameter tables of the manager, made at the first successful login (F1's guide and
// the forms of the bank's functions read them); a table that cannot be read leaves them empty.
void MakeSysProperty() {
  if (g_SysProperty != nullptr) return;
  try {
    auto tables = std::make_unique<TSysProperty>("QVSdk");
    g_SysProperty = tables.release();
    g_SysProperty->LoadWithKey();
  } catch (...) {
    // Without the store or its files the tables stay as far as they were read.
  }
}

void FreeSysProperty() {
  delete g_SysProperty;
  g_SysProperty = nullptr;
}

}  // namespace

// The log list of the form's view: newest row first, as the logs fill it (log_list.h).
class MainFormCore::ViewLogList final : public manager::LogList {
 public:
  explicit ViewLogList(forms::FormView& view) : view_(view) {}
  int RowCount() override { return static_cast<int>(rows_.size()); }
  void Clear() override {
    rows_.clear();
    view_.SetRows("listLog", rows_);
  }
  void InsertFirst(const std::string& kind, const std::string& time,
                   const std::string& text) override {
    rows_.insert(rows_.begin(), forms::ListViewRow{kind, {time, text}, false});
    view_.SetRows("listLog", rows_);
  }

 private:
  forms::FormView& view_;
  std::vector<forms::ListViewRow> rows_;
};

MainFormCore::MainFormCore(ManagerPort& port, const SessionContext& sessions, ServiceLimits limits)
    : port_(port), session_context_(sessions), limits_(limits) {
  session_context_.port = &port_;
  session_context_.map = &sessions_;
  config_ = std::make_unique<ConfigCommands>(port_, session_context_.app_name);
}

MainFormCore::~MainFormCore() {
  FormClose();
  view_ = nullptr;
}

void MainFormCore::SetView(forms::FormView* view) {
  view_ = view;
  view_log_ = view != nullptr ? std::make_unique<ViewLogList>(*view) : nullptr;
}

void MainFormCore::FormCreate() {
  AddLog(MessageText("SDKM038", false), 0, true);
  SetPanelText(kServicePanel, MessageText("SDKM090", true));
  SetPanelText(kUsersPanel, MessageText("SDKM043", true));
  UpdateServiceButtons();
}

bool MainFormCore::FormCloseQuery() { return AskOk(MessageText("SDKM026", false)); }

void MainFormCore::FormClose() {
  if (closed_) return;
  closed_ = true;
  SetPanelText(kProgressPanel, MessageText("SDKM025", true));
  const auto deadline = std::chrono::steady_clock::now() + EndWaitBound();
  // A configuration dialog still open closes (cancelled), and its command ends with it.
  config_->RequestStop();
  // The services take no further connection, and answer what still comes on theirs with
  // SDKM285; the requests being served get their answers as the sessions end, and the end waits
  // for them within its bound.
  if (socket_ != nullptr) socket_->BeginStop();
  if (http_ != nullptr) http_->BeginStop();
  // Every session, logged in or still logging in, is told to end at once: the requests queued
  // are answered, the exchange in progress is cancelled, the users log out side by side, and a
  // login's dialog closes as cancelled.
  std::vector<std::pair<std::string, std::shared_ptr<QVSdkMain>>> ending = sessions_.TakeAll();
  {
    std::lock_guard<std::mutex> guard(logins_lock_);
    for (auto& session : logins_) {
      ending.emplace_back(session->Context().given_login_name, std::move(session));
    }
    logins_.clear();
  }
  for (auto& session : leaving_) ending.emplace_back(std::string(), std::move(session));
  leaving_.clear();
  for (const auto& entry : ending) entry.second->RequestEnd();
  const auto ended = [&] {
    if (config_->Running() || ServicesBusy()) return false;
    for (const auto& entry : ending) {
      if (!entry.second->Ended()) return false;
    }
    return true;
  };
  WaitForEnd([&] { return ended() || std::chrono::steady_clock::now() >= deadline; });
  // Only now do the connections still open close: until here a request on them was answered.
  if (socket_ != nullptr) socket_->CloseConnections();
  if (http_ != nullptr) http_->CloseConnections();
  WaitForEnd([&] { return !ServicesServing() || std::chrono::steady_clock::now() >= deadline; });
  EndServices();
  for (const auto& [name, session] : ending) {
    if (session->Ended()) {
      session->Stop();
      continue;
    }
    // Past the bound: the session stays, unjoined, for the rest of the process.
    std::string login_name = session->GetLoginProperty().GetValue("LGNNAM");
    if (login_name.empty()) login_name = name;
    AddLog(MessageText("SDKM283  ;" + login_name, false), 1, true);
    AbandonWork(session, [left = session] { return !left->Ended(); });
  }
  if (config_->Running()) {
    config_->Abandon();
  } else {
    config_->Stop({});
  }
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    rows_.clear();
  }
  ShowRows();
  AddLog(MessageText("SDKM039", false), 0, true);
  FreeSysProperty();
}

bool MainFormCore::ServicesBusy() const {
  return (socket_ != nullptr && socket_->Busy()) || (http_ != nullptr && http_->Busy());
}

bool MainFormCore::ServicesServing() const {
  return (socket_ != nullptr && socket_->Serving()) || (http_ != nullptr && http_->Serving());
}

void MainFormCore::EndServices() {
  // A service whose worker still waits past the bound (for a session abandoned below, or a
  // client that does not take its answer) stays, unjoined, for the rest of the process.
  const auto end = [](auto& service) {
    if (service == nullptr) return;
    if (!service->Serving()) {
      service->Stop();
      return;
    }
    service->LetGo();
    std::shared_ptr<std::remove_reference_t<decltype(*service)>> left(service.release());
    AbandonWork(left, [left] { return left->Serving(); });
  };
  end(socket_);
  end(http_);
}

void MainFormCore::WaitForEnd(const std::function<bool()>& done) {
  if (stop_wait_) {
    stop_wait_(done);
    return;
  }
  while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void MainFormCore::SetStartRefusal(const std::string& text) { start_refusal_ = text; }

std::shared_ptr<QVSdkMain> MainFormCore::LogIn(const std::string& given_login_name) {
  SessionContext context = session_context_;
  context.given_login_name = given_login_name;
  context.owner_window = view_ != nullptr ? view_->Handle() : 0;
  auto session = QVSdkMain::Create(context);
  {
    std::lock_guard<std::mutex> guard(logins_lock_);
    logins_.push_back(session);
  }
  session->Resume();
  return session;
}

void MainFormCore::LogOut(const std::string& login_name) {
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    std::erase_if(rows_, [&](const UserRow& row) { return row.login_name == login_name; });
  }
  if (selected_ == login_name) selected_.clear();
  ShowRows();
  sessions_.Remove(login_name, stop_wait_);
}

void MainFormCore::MenuLogoutClick() {
  if (selected_.empty()) {
    Inform(MessageText("SDKM021", true));
    return;
  }
  const std::string login_name = selected_;
  if (!AskOk(MessageText("SDKM022  ;" + login_name, true))) return;
  LogOut(login_name);
  LoginInfoLvSelectItem(login_name, false);
  if (view_log_ != nullptr) {
    manager::AddLogListItem(*view_log_, MessageText("SDKM042  ;" + login_name, true), 0);
  }
  ShowUsersPanel();
  UpdateServiceButtons();
}

void MainFormCore::LoginInfoLvSelectItem(const std::string& login_name, bool selected) {
  if (selected) {
    selected_ = login_name;
  } else if (selected_ == login_name) {
    selected_.clear();
  }
  EnableItems({"ToolButtonLogout", "MenuLogout", "PMenuLogout"}, selected);
  if (port_.GetOption(manager::kOptRunInfo, "", false) == "TRUE" && run_info_refresh_) {
    run_info_refresh_();
  }
  bool logged_in = false;
  if (selected) {
    std::lock_guard<std::mutex> guard(display_lock_);
    for (const UserRow& row : rows_) {
      if (row.login_name == login_name) logged_in = row.state == MessageText("SDKM020", true);
    }
  }
  EnableItems({"MenuLookModal", "PMenuLookModal", "menuDownPlugin", "MenuModifyPwd",
               "PMenuModifyPwd", "MenuModifyLoginName", "PMenuModifyLoginName"},
              logged_in);
}

void MainFormCore::MenuCommSettingClick() { config_->CommSetting(); }

void MainFormCore::menuRegisterAdminClick() { config_->RegisterAdmin(); }

void MainFormCore::menuViewCertClick() {
  if (!Rows().empty()) {
    Inform(MessageText("SDKM109", true));
    return;
  }
  config_->ViewCertificate(view_ != nullptr ? view_->Handle() : 0);
}

void MainFormCore::MenuModifyPwdClick() {
  if (!selected_.empty()) config_->ForUser(sessions_, selected_, ConfigCommands::kLoginPassword);
}

void MainFormCore::MenuModifyLoginNameClick() {
  if (!selected_.empty()) config_->ForUser(sessions_, selected_, ConfigCommands::kLoginName);
}

bool MainFormCore::HandleMessage(platform::PostedMessage& message) {
  return HandleMessage(message.number, message.text, message.record.get());
}

bool MainFormCore::HandleMessage(uint32_t number, const std::string& text,
                                 platform::PostedRecord* record) {
  JoinLeftSessions();
  switch (number) {
    case kSessionLoginDone:
      OnLoginDone(record);
      return true;
    case kSessionLoginState:
      OnLoginState(record);
      return true;
    case kSessionPluginRemark:
    case kSessionNotice:
    case kCertificateReminder:
      AddLog(text, 2, true);
      return true;
    default:
      return false;
  }
}

void MainFormCore::OnLoginDone(platform::PostedRecord* record) {
  auto* posted = dynamic_cast<SessionPosted*>(record);
  if (posted == nullptr || posted->session == nullptr) {
    return;
  }
  std::shared_ptr<QVSdkMain> session = std::move(posted->session);
  // A closed form takes no session: the end stopped it, and waits for it.
  if (closed_) return;
  {
    std::lock_guard<std::mutex> guard(logins_lock_);
    std::erase(logins_, session);
  }
  const QVProperty properties = session->GetLoginProperty();
  if (properties.GetValue("RETCOD") != "0") {
    Leave(std::move(session));
    return;
  }
  const std::string login_name = properties.GetValue("LGNNAM");
  if (!sessions_.Insert(login_name, session)) {
    Leave(std::move(session));
    selected_ = login_name;
    ShowRows();
    // The row selected by the form runs what a selection runs (the log-out command enabled).
    LoginInfoLvSelectItem(login_name, true);
    Inform("SDKM017 " + MessageText("SDKM017  ;" + login_name, true));
    return;
  }
  UserRow row;
  row.login_name = login_name;
  row.login_time = NowText();
  row.iccard_login = properties.GetValue("ICCLGN");
  row.card_user = MessageText(row.iccard_login == "Y" ? "SDKM018" : "SDKM019", true);
  row.user_name = properties.GetValue("USRNAM");
  row.state = MessageText("SDKM020", true);
  row.corporation = properties.GetValue("CORNBR");
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    rows_.push_back(std::move(row));
  }
  selected_ = login_name;
  ShowRows();
  LoginInfoLvSelectItem(login_name, true);
  ShowUsersPanel();
  UpdateServiceButtons();
  MakeSysProperty();
}

void MainFormCore::Leave(std::shared_ptr<QVSdkMain> session) {
  session->RequestStop();
  leaving_.push_back(std::move(session));
  JoinLeftSessions();
}

void MainFormCore::JoinLeftSessions() {
  // Joined on this thread, the session and its QVSDK binding end here, never on a detached
  // thread that could still be unloading QVSDK when the program ends; only once its thread has
  // run to its end, so that the window never waits for it.
  std::erase_if(leaving_, [](const std::shared_ptr<QVSdkMain>& session) {
    if (!session->Ended()) return false;
    session->Stop();
    return true;
  });
}

void MainFormCore::OnLoginState(platform::PostedRecord* record) {
  auto* login = dynamic_cast<LoginMessage*>(record);
  if (login == nullptr) {
    return;
  }
  AddLog(login->text, login->state, true);
  const std::string state = MessageText(login->state != 0 ? "SDKM104" : "SDKM020", true);
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    for (UserRow& row : rows_) {
      if (row.login_name == login->login_name) {
        row.state = state;
        break;
      }
    }
  }
  ShowRows();
}

std::vector<UserRow> MainFormCore::Rows() const {
  std::lock_guard<std::mutex> guard(display_lock_);
  return rows_;
}

std::vector<LogLine> MainFormCore::LogList() const {
  std::lock_guard<std::mutex> guard(display_lock_);
  return log_list_;
}

std::string MainFormCore::PanelText(int panel) const {
  std::lock_guard<std::mutex> guard(display_lock_);
  return panel >= 0 && panel < 4 ? panels_[panel] : std::string();
}

void MainFormCore::SetPanelText(int panel, const std::string& text) {
  if (panel < 0 || panel >= 4) return;
  std::vector<std::string> panels;
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    panels_[panel] = text;
    panels.assign(std::begin(panels_), std::end(panels_));
  }
  if (view_ != nullptr) view_->SetItems("StatusBar1", panels);
}

void MainFormCore::UpdateServiceButtons() {
  const bool running = IsServiceRunning();
  const bool users = !Rows().empty();
  EnableItems({"MenuStopService", "ToolButtonStop"}, running && !users);
  EnableItems({"MenuStartService", "ToolButtonStart"}, !running);
  EnableItems({"ToolButtonLogin", "MenuLogin", "PMenuLogin"}, running);
}

void MainFormCore::EnableItems(std::initializer_list<const char*> names, bool enabled) {
  if (view_ == nullptr) return;
  for (const char* name : names) view_->SetEnabled(name, enabled);
}

void MainFormCore::ShowUsersPanel() {
  const size_t users = Rows().size();
  SetPanelText(kUsersPanel, users > 0 ? MessageText("SDKM040  ;" + std::to_string(users), true)
                                      : MessageText("SDKM043", true));
}

void MainFormCore::ShowServicePanels() {
  SetPanelText(kProgressPanel, status_text_);
  if (!service_state_text_.empty()) SetPanelText(kServicePanel, service_state_text_);
}

void MainFormCore::ShowRows() {
  if (view_ == nullptr) return;
  std::vector<forms::ListViewRow> rows;
  for (const UserRow& row : Rows()) {
    rows.push_back({row.login_name,
                    {row.user_name, row.card_user, row.login_time, row.state, row.corporation},
                    row.login_name == selected_});
  }
  view_->SetRows("LoginInfoLv", rows);
}

void MainFormCore::PMenuClearSysLogListClick() {
  if (view_log_ != nullptr) view_log_->Clear();
}

void MainFormCore::AddLog(const std::string& text, int32_t level, bool to_system_log) {
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    log_list_.push_back({level, text});
  }
  if (view_log_ != nullptr) manager::AddLogListItem(*view_log_, text, level);
  if (log_echo_) log_echo_(text);
  if (to_system_log) {
    port_.AddSysLog(text, level);
  }
}

void MainFormCore::Inform(const std::string& text) {
  platform::MessageBoxRequest box;
  box.text = text;
  box.icon = platform::MessageBoxIcon::kInformation;
  platform::ShowMessageBox(box);
}
