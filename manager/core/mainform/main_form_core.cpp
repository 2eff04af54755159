#include "manager/core/mainform/main_form_core.h"

#include <ctime>

#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/service/http_service.h"
#include "manager/core/service/socket_service.h"
#include "manager/core/sessions/session_messages.h"

namespace {

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

MainFormCore::MainFormCore(ManagerPort& port, const SessionContext& sessions, ServiceLimits limits)
    : port_(port), session_context_(sessions), limits_(limits) {
  session_context_.port = &port_;
  session_context_.map = &sessions_;
}

MainFormCore::~MainFormCore() { FormClose(); }

void MainFormCore::FormCreate() { AddLog(MessageText("SDKM030", true), 0, true); }

void MainFormCore::FormClose() {
  if (http_ != nullptr) http_->Stop();
  if (socket_ != nullptr) socket_->Stop();
  sessions_.RemoveAll();
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    rows_.clear();
  }
}

void MainFormCore::SetStartRefusal(const std::string& text) { start_refusal_ = text; }

std::shared_ptr<QVSdkMain> MainFormCore::LogIn(const std::string& given_login_name) {
  SessionContext context = session_context_;
  context.given_login_name = given_login_name;
  auto session = QVSdkMain::Create(context);
  session->Resume();
  return session;
}

void MainFormCore::LogOut(const std::string& login_name) {
  sessions_.Remove(login_name);
  std::lock_guard<std::mutex> guard(display_lock_);
  std::erase_if(rows_, [&](const UserRow& row) { return row.login_name == login_name; });
}

bool MainFormCore::HandleMessage(platform::PostedMessage& message) {
  switch (message.number) {
    case kSessionLoginDone:
      OnLoginDone(message);
      return true;
    case kSessionLoginState:
      OnLoginState(message);
      return true;
    case kSessionPluginRemark:
    case kSessionNotice:
      AddLog(message.text, 2, true);
      return true;
    default:
      return false;
  }
}

void MainFormCore::OnLoginDone(platform::PostedMessage& message) {
  auto* posted = dynamic_cast<SessionPosted*>(message.record.get());
  if (posted == nullptr || posted->session == nullptr) {
    return;
  }
  std::shared_ptr<QVSdkMain> session = std::move(posted->session);
  const QVProperty properties = session->GetLoginProperty();
  if (properties.GetValue("RETCOD") != "0") {
    // Its thread is at its end; joined here, the session and its QVSDK binding end on this
    // thread, never on a detached one that could still be unloading QVSDK when the program ends.
    session->Stop();
    return;
  }
  const std::string login_name = properties.GetValue("LGNNAM");
  if (!sessions_.Insert(login_name, session)) {
    session->Stop();
    Inform("SDKM017 " + MessageText("SDKM017  ;" + login_name, true));
    return;
  }
  UserRow row;
  row.login_name = login_name;
  row.login_time = NowText();
  row.iccard_login = properties.GetValue("ICCLGN");
  row.user_name = properties.GetValue("USRNAM");
  row.state = MessageText("SDKM020", true);
  std::lock_guard<std::mutex> guard(display_lock_);
  rows_.push_back(std::move(row));
}

void MainFormCore::OnLoginState(platform::PostedMessage& message) {
  auto* login = dynamic_cast<LoginMessage*>(message.record.get());
  if (login == nullptr) {
    return;
  }
  AddLog(login->text, login->state, false);
  const std::string state = MessageText(login->state != 0 ? "SDKM104" : "SDKM020", true);
  std::lock_guard<std::mutex> guard(display_lock_);
  for (UserRow& row : rows_) {
    if (row.login_name == login->login_name) row.state = state;
  }
}

std::vector<UserRow> MainFormCore::Rows() const {
  std::lock_guard<std::mutex> guard(display_lock_);
  return rows_;
}

std::vector<LogLine> MainFormCore::LogList() const {
  std::lock_guard<std::mutex> guard(display_lock_);
  return log_list_;
}

void MainFormCore::AddLog(const std::string& text, int32_t level, bool to_system_log) {
  {
    std::lock_guard<std::mutex> guard(display_lock_);
    log_list_.push_back({level, text});
  }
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
