// The login sequence of a session and its bookkeeping; the gate protocol is in request_gate.h.
#include <atomic>
#include <chrono>
#include <mutex>
#include <exception>

#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/message_text.h"
#include "manager/core/options/option_switches.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/sessions/monitoring_seam.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "manager/core/sessions/request_gate.h"
#include "manager/core/sessions/request_wait.h"
#include "manager/core/sessions/session_messages.h"
#include "manager/core/sessions/session_status.h"
#include "manager/core/sessions/session_store.h"
#include "qvplatform/login_dialog_forms.h"
#include "qvplatform/settings.h"

namespace {

constexpr int32_t kLoginException = -9;
constexpr int32_t kLoginRefused = -1;

// What a login call holds: the login lock and every unit of the gate, given back however the
// call ends. While the base module's login dialog waits for its user, they are given back
// (qvplatform/login_dialog_forms.h), so that the other users' requests, and another session's
// login with its own dialog, go on; each step of the dialog takes the lock and the units of the
// sessions active then again. The dialog closes when the session is stopped.
class LoginHold {
 public:
  LoginHold(RequestGate& gate, std::unique_lock<std::mutex>& lock, const std::atomic<bool>& stop)
      : gate_(gate), lock_(lock) {
    Take();
    platform::LoginWaitHooks hooks;
    hooks.release = [this] { Give(); };
    hooks.reacquire = [this] {
      lock_.lock();
      Take();
    };
    hooks.cancelled = [&stop] { return stop.load(); };
    previous_ = platform::SetThreadLoginWaitHooks(std::move(hooks));
  }
  ~LoginHold() {
    platform::SetThreadLoginWaitHooks(previous_);
    gate_.ReleaseUnits(count_);
  }
  LoginHold(const LoginHold&) = delete;
  LoginHold& operator=(const LoginHold&) = delete;

 private:
  // Inside the login lock.
  void Take() {
    count_ = gate_.ActiveCountLocked();
    gate_.TakeUnits(count_);
  }
  void Give() {
    gate_.ReleaseUnits(count_);
    count_ = 0;
    lock_.unlock();
  }

  RequestGate& gate_;
  std::unique_lock<std::mutex>& lock_;
  int32_t count_ = 0;
  platform::LoginWaitHooks previous_;
};

void Post(uint32_t number, std::string text, std::unique_ptr<platform::PostedRecord> record) {
  platform::PostedMessage message;
  message.number = number;
  message.text = std::move(text);
  message.record = std::move(record);
  platform::PostToMainForm(std::move(message));
}

// A logged-in user's session logs in again only after its keep-alive failed: the head of that
// failure's text says the connection to the bank was lost (without a name, as FailedLoginText).
std::string FailedReloginText(const std::string& login_name) {
  if (login_name.empty()) {
    return FailedLoginText(login_name);
  }
  return MessageText("SDKM247  ;" + login_name, true);
}

}  // namespace

// Without a name the text has none (an empty value would leave the name's marker in the text).
std::string FailedLoginText(const std::string& login_name) {
  if (login_name.empty()) {
    return MessageText("SDKM104", true) + ":";
  }
  return MessageText("SDKM103  ;" + login_name, true);
}

bool QVSdkMain::Login() {
  QVString error;
  int32_t result = 0;
  try {
    result = DoLogin(error);
  } catch (const TException& e) {
    result = kLoginException;
    error = e.GetMessage();
  } catch (const std::exception& e) {
    result = kLoginException;
    error = std::string("QVSdkManager System Error:") + e.what();
  }
  {
    std::lock_guard<std::mutex> guard(texts_lock_);
    login_properties_["ERRMSG"] = error;
    login_properties_["RETCOD"] = std::to_string(result);
  }
  logged_in_.store(result == 0);
  return result == 0;
}

int32_t QVSdkMain::DoLogin(QVString& error) {
  error.clear();
  bool first = false;
  if (binding_ == nullptr) {
    if (context_.port == nullptr) {
      throw TException(MessageWithCode("SDKM000"));
    }
    auto binding = context_.port->CreateSdkBinding(context_.app_name);
    std::lock_guard<std::mutex> guard(texts_lock_);  // GetTraceLog reads it on other threads
    binding_ = std::move(binding);
    first = true;
  }
  std::string buffer;
  SetStatus(kStatusLogin, "#0");
  const auto asked = std::chrono::steady_clock::now();
  const int32_t alive = binding_->SetAlive(buffer);
  SetStatus(kStatusLogin, "#1");
  if (alive == 0) {
    return 0;
  }
  if (!first) {
    WriteSysLog("SetAlive failed:" + buffer, 0);
    // The program's end cancelled the keep-alive: no login again, the session is ending.
    if (ending_.load()) {
      error = MessageText("SDKM285", false);
      return kLoginException;
    }
    // A keep-alive that failed only when the channel's whole time-out had passed met a bank that
    // gives no answer. Logging in again would wait on it once more for each of its host calls
    // (the bank logout, the channel's handshake...), so the request gets the failure now.
    const std::chrono::milliseconds timeout = ChannelTimeout();
    if (std::chrono::steady_clock::now() - asked >= timeout * 9 / 10) {
      bank_silent_ = true;
      error =
          MessageText("SDKM238  ;" + std::to_string(timeout.count()), false) + "(" + buffer + ")";
      return kLoginException;
    }
  }
  const std::string parameters =
      "LGNTYP=-1 ;PARENT=" + std::to_string(static_cast<int64_t>(context_.owner_window));

  RequestGate& gate = Gate();
  int32_t result = 0;
  buffer.clear();
  {
    std::unique_lock<std::mutex> lock(gate.LoginLock());
    if (first && !holds_slot_.load()) {
      holds_slot_.store(gate.TryReserveSlotLocked());
    }
    if (!holds_slot_.load()) {
      // Every gate unit belongs to a session already: the gate could not take this one's.
      result = kLoginRefused;
      buffer = MessageWithCode("SDKM230");
    } else {
      SetStatus(kStatusWaiting, "#0");
      LoginHold hold(gate, lock, terminate_);
      SetStatus(kStatusLoginCall, "#0");
      result = binding_->Login(parameters, 0, buffer);
      SetStatus(kStatusLoginCall, "#1");
    }
    SetStatus(kStatusWaiting, "#1");
  }
  const std::string login_message = buffer;

  if (result == 0) {
    char* text = nullptr;
    int32_t length = 0;
    buffer.clear();
    result = binding_->GetSysInfo("SYSTYP=USRINF", &text, &length, buffer);
    if (result == 0 && text != nullptr && length > 0) {
      QVProperty properties;
      properties.FromString(QVString(text, static_cast<size_t>(length)));
      properties["USRNBR"] = Store().UserNumber();
      std::lock_guard<std::mutex> guard(texts_lock_);
      login_properties_ = properties;
    } else {
      error = buffer.empty() && result == 0 ? MessageWithCode("SDKM231") : QVString(buffer);
      // Without the user's information the user is logged out again: that is a failed login,
      // also when GetSysInfo itself reported success.
      if (result == 0) {
        result = kLoginRefused;
      }
      std::string logout_message;
      binding_->Logout(logout_message);
    }
    std::string free_message;
    binding_->FreeBuffer(text, free_message);

    if (first && result == 0 && context_.plugin) {
      if (context_.plugin().has_value()) {
        const int32_t check = CheckPlugin(error);
        if (check == 1) {
          Post(kSessionPluginRemark, error, nullptr);
        } else if (check < 0) {
          result = check;
        }
      }
    }
  } else {
    if (result == kLoginCancelled) {
      // No 1126 reports it; the base module's text (the reason, when the dialog was left after
      // a refusal) stays in the reply for a caller that showed no dialog.
      error = login_message;
      return kLoginCancelled;
    }
    // A login that the program's end cancelled asks for no system check.
    if (context_.port != nullptr && !ending_.load() &&
        manager::SwitchOn(manager::kOptSaveComLog,
                          context_.port->GetOption(manager::kOptSaveComLog,
                                                   manager::SwitchDefault(manager::kOptSaveComLog),
                                                   true))) {
      Monitoring().RunSystemCheck();
    }
  }

  const QVString login_name = GetLoginProperty().GetValue("LGNNAM");
  if (first && context_.map != nullptr && context_.map->Contains(login_name)) {
    duplicate_.store(true);
    return result;
  }

  auto message = std::make_unique<LoginMessage>();
  std::string notice;
  bool has_notice = false;
  if (result == 0) {
    message->state = 0;
    message->text = MessageText("SDKM041  ;" + login_name, true);
    QVString notice_text;
    has_notice = CheckNotice(notice_text) == 1;
    notice = notice_text;
  } else {
    message->state = 1;
    message->text =
        (first ? FailedLoginText : FailedReloginText)(
            login_name.empty() ? QVString(context_.given_login_name) : login_name) +
        login_message + ";" + error;
    error = message->text;
  }
  message->login_name = login_name;
  Post(kSessionLoginState, std::string(), std::move(message));
  if (has_notice) {
    Post(kSessionNotice, notice, nullptr);
  }
  return result;
}
