// The Login export's body: one login at a time, the running session ended first, then the road
// that LGNTYP selects and the company key check.
#include <map>
#include <mutex>
#include <utility>

#include "base/base_module.h"
#include "base/cdll_fun.h"
#include "base/dialogs/dialog_runners.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "base/secret_codec.h"
#include "forms/form_logic.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/login_dialog_forms.h"

namespace base::CDllFun {
namespace {

CodecRecord ParseInput(const char* input) {
  CodecRecord items;
  if (input != nullptr) StringToMap(input, items, kItemSeparator);
  return items;
}

std::string ItemOf(const CodecRecord& items, const char* key) {
  const auto found = items.find(key);
  return found == items.end() ? std::string() : found->second;
}

// The road "-1": the stored credentials without a dialog, or the online dialog without them.
int RepeatLogin(char* message) {
  TUserInfo& user = Info().UserInfo;
  const std::string name = user.GetLoginName();
  const std::string password = user.GetOnlinePwd();
  if (name.empty() || password.empty()) return ShowOnlineLoginDialog(message);
  return SilentLogin(name, DecodeSecret(password), DecodeSecret(user.GetICCPwd()), message);
}

// The road "3": the presented PIN must be the stored one; then the login is repeated like "-1".
int Relogin(const CodecRecord& items, char* message) {
  const int checked = CheckReloginPin(StrUtil::Trim(ItemOf(items, "ICCPWD")), message);
  if (checked != kResultOk) return checked;
  return RepeatLogin(message);
}

int TakeRoad(const CodecRecord& items, char* message) {
  const std::string road = ItemOf(items, "LGNTYP");
  if (road == "0") {
    return SilentLogin(ItemOf(items, "LGNNAM"), ItemOf(items, "LGNPWD"), ItemOf(items, "ICCPWD"),
                       message);
  }
  if (road == "-1") return RepeatLogin(message);
  if (road == "2") return ShowOfflineLoginDialog(message);
  if (road == "3") return Relogin(items, message);
  return ShowOnlineLoginDialog(message);
}

// While a login dialog waits for its user, this module's login lock is given back with what the
// caller holds (qvplatform/login_dialog_forms.h), so that another thread's login may open its
// dialog meanwhile; each step of the dialog holds it again. Taken after the caller's locks,
// given back before them.
class LoginLockWaits {
 public:
  explicit LoginLockWaits(std::recursive_mutex& lock)
      : previous_(platform::ThreadLoginWaitHooks()) {
    platform::LoginWaitHooks hooks;
    hooks.release = [&lock, outer = previous_.release] {
      lock.unlock();
      if (outer) outer();
    };
    hooks.reacquire = [&lock, outer = previous_.reacquire] {
      if (outer) outer();
      lock.lock();
    };
    hooks.cancelled = previous_.cancelled;
    platform::SetThreadLoginWaitHooks(std::move(hooks));
  }
  ~LoginLockWaits() { platform::SetThreadLoginWaitHooks(previous_); }
  LoginLockWaits(const LoginLockWaits&) = delete;
  LoginLockWaits& operator=(const LoginLockWaits&) = delete;

 private:
  platform::LoginWaitHooks previous_;
};

// Runs a login dialog and turns its outcome into the body's result.
int RunLoginForm(int (*run)(uint64_t owner, std::string& resultText), char* message) {
  std::string text;
  const int modal = run(ApplicationHandle(), text);
  WriteMessage(message, text);
  if (modal == forms::kModalOk) return kResultOk;
  if (modal == forms::kModalCancel) return kResultCancelled;
  return kResultFailed;
}

}  // namespace

int Login(const char* input, char** output, int32_t* outputLength, char* message) {
  std::unique_lock<std::recursive_mutex> lock(LoginLock(), std::try_to_lock);
  if (!lock.owns_lock()) {
    WriteMessage(message, MessageWithCode("BAS0013"));
    return kResultFailed;
  }
  const LoginLockWaits waits(LoginLock());
  const int ready = CheckInited(false, message);
  if (ready != kResultOk) return ready;
  LogoutCaught(message);
  // A key-only login has no bank session to end; left standing it would keep the online login
  // dialog from ever logging in (it stops while a user is logged in).
  if (Info().UserInfo.GetStatus() == kStatusKeyOnly) Info().UserInfo.SetStatus(kStatusLoggedOut);
  WriteMessage(message, "");
  const int result = DoLogin(input != nullptr ? input : "", message);
  if (result == kResultOk) *outputLength = AllocOutputBuffer(output, std::string());
  return result;
}

int DoLogin(const std::string& input, char* message) {
  const CodecRecord items = ParseInput(input.c_str());
  SetApplicationHandleText(ItemOf(items, "PARENT"));
  const int result = TakeRoad(items, message);
  if (result != kResultOk) return result;
  const std::string key = SysProps().GetSysParamByKey("CORNBRKEY", Info().CorpInfo.GetCorNbr());
  if (!key.empty() && ItemOf(items, "CORKEY") != key && input != key) {
    LogoutCaught(message);
    WriteMessage(message, MessageWithCode("BAS0012"));
    TUserInfo& user = Info().UserInfo;
    user.SetLoginName("");
    user.SetOnlinePwd("");
    user.SetICCPwd("");
    return kResultFailed;
  }
  return kResultOk;
}

int SilentLogin(const std::string& name, const std::string& password, const std::string& pin,
                char* message) {
  try {
    const std::string trimmedName = StrUtil::Trim(name);
    const std::string trimmedPin = StrUtil::Trim(pin);
    if (trimmedName.empty()) throw TException(MessageWithCode("BAS0010"));
    if (StrUtil::Trim(password).empty()) throw TException(MessageWithCode("BAS0011"));
    QVStringVector loginNames;
    QVString error;
    if (!COnlineLogin::InitLogin(loginNames, error)) throw TException(error);
    COnlineLogin::CreateCommRoute();
    TUserInfo& user = Info().UserInfo;
    user.SetCertLogin(!trimmedPin.empty());
    LoginRecord record;
    record["APPNAM"] = Info().BaseInfo.GetAppName();
    record["LGNNAM"] = trimmedName;
    record["ICCPWD"] = trimmedPin;
    record["LGNPWD"] = password;
    if (COnlineLogin::Login(record, ApplicationHandle()) != 0) throw TException("");
    user.SetLoginName(name);
    user.SetOnlinePwd(EncodeSecret(password));
    user.SetICCPwd(EncodeSecret(trimmedPin));
    user.SetStatus(kStatusOnline);
    return kResultOk;
  } catch (const TException& e) {
    COnlineLogin::ReleaseEnvelopeAndChannel();
    WriteMessage(message, e.GetMessage());
    return kResultFailed;
  }
}

int ShowOnlineLoginDialog(char* message) { return RunLoginForm(RunOnlineLoginDialog, message); }

int ShowOfflineLoginDialog(char* message) { return RunLoginForm(RunKeyPinLoginDialog, message); }

int CheckReloginPin(const std::string& pin, char* message) {
  const std::string stored = DecodeSecret(Info().UserInfo.GetICCPwd());
  if (!stored.empty() && pin == stored) return kResultOk;
  WriteMessage(message, MessageWithCode("BAS0081"));
  return kResultFailed;
}

}  // namespace base::CDllFun
