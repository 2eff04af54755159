#include "manager/core/mainform/config_commands.h"

#include <exception>
#include <utility>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/t_exception.h"
#include "manager/core/binding/sdk_binding.h"
#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/sessions/abandoned_work.h"
#include "manager/core/sessions/send_session_request.h"
#include "qvplatform/log.h"
#include "qvplatform/login_dialog_forms.h"
#include "qvplatform/user_interface.h"

namespace {

constexpr int32_t kCancelled = -7;

// An empty text shows no box: an information box with nothing in it tells nothing.
void Inform(const std::string& text) {
  if (text.empty()) return;
  platform::MessageBoxRequest box;
  box.text = text;
  box.icon = platform::MessageBoxIcon::kInformation;
  platform::ShowMessageBox(box);
}

// A command's outcome as the window shows it: nothing when cancelled, the text otherwise
// (done: the text of a success, empty for none).
void ShowOutcome(int32_t result, const std::string& text, const std::string& done) {
  if (result == kCancelled) return;
  if (result == 0) {
    if (!done.empty()) Inform(done);
    return;
  }
  Inform(text);
}

}  // namespace

ConfigCommands::ConfigCommands(ManagerPort& port, std::string app_name)
    : port_(port), app_name_(std::move(app_name)) {}

ConfigCommands::~ConfigCommands() { Stop({}); }

void ConfigCommands::Start(std::function<void()> work) {
  std::lock_guard<std::mutex> guard(thread_lock_);
  if (running_.exchange(true)) return;
  if (thread_.joinable()) thread_.join();
  stopping_.store(false);
  thread_ = std::thread([this, work = std::move(work)] {
    // The dialog closes when the window stops the command.
    platform::LoginWaitHooks hooks;
    hooks.cancelled = [this] { return stopping_.load(); };
    platform::SetThreadLoginWaitHooks(std::move(hooks));
    try {
      work();
    } catch (const std::exception& e) {
      platform::LogError(std::string("configuration command failed: ") + e.what());
    }
    platform::SetThreadLoginWaitHooks({});
    running_.store(false);
  });
}

void ConfigCommands::Abandon() {
  std::lock_guard<std::mutex> guard(thread_lock_);
  if (!thread_.joinable()) return;
  thread_.detach();
  // The thread uses this object until it ends: a program whose command still runs ends without
  // destroying it (abandoned_work.h).
  AbandonWork(nullptr, [this] { return running_.load(); });
}

void ConfigCommands::Stop(const QVSdkMainMap::StopWait& wait) {
  stopping_.store(true);
  if (wait) wait([this] { return !running_.load(); });
  std::lock_guard<std::mutex> guard(thread_lock_);
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<SdkBinding> ConfigCommands::Binding() {
  try {
    return port_.CreateSdkBinding(app_name_);
  } catch (const TException& e) {
    Inform(e.GetMessage());
  }
  return nullptr;
}

void ConfigCommands::CommSetting() {
  Start([this] {
    std::unique_ptr<SdkBinding> sdk = Binding();
    if (sdk == nullptr) return;
    std::string text;
    const int32_t result = sdk->SetConfig(kCommSettings, text);
    ShowOutcome(result, text, MessageText("SDKM027", true));
  });
}

void ConfigCommands::RegisterAdmin() {
  Start([this] {
    std::unique_ptr<SdkBinding> sdk = Binding();
    if (sdk == nullptr) return;
    std::string text;
    const int32_t result = sdk->SetConfig(kNewUser, text);
    // The base module's text is shown after a registration too, when it gave one (the dialog
    // said its own success already).
    if (result != kCancelled) Inform(text);
  });
}

void ConfigCommands::ViewCertificate(uint64_t owner) {
  Start([this, owner] {
    std::unique_ptr<SdkBinding> sdk = Binding();
    if (sdk == nullptr) return;
    std::string text;
    const int32_t login =
        sdk->Login("LGNTYP=2 ;PARENT=" + std::to_string(static_cast<int64_t>(owner)), 0, text);
    if (login != 0) {
      ShowOutcome(login, text, "");
      return;
    }
    const int32_t viewed = sdk->SetConfig(kCertificateView, text);
    ShowOutcome(viewed, text, "");
    std::string ignored;
    sdk->Logout(ignored);
  });
}

void ConfigCommands::ForUser(QVSdkMainMap& sessions, const std::string& login_name, int32_t type) {
  Start([&sessions, login_name, type] {
    QVIniPlus request, reply;
    request.PutField("SDKCFGSTX", "CFGTYP", std::to_string(type), 0);
    QVString error;
    if (SendSessionRequest(sessions, login_name, "SetConfig", request, reply, error) == 1) return;
    const QVString retcod = reply.GetProperty("INFO", 0).GetValue("RETCOD");
    ShowOutcome(retcod.empty() ? -1 : static_cast<int32_t>(retcod.Trim().ToLong()), error, "");
  });
}
