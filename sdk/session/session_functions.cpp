/*
 * Carries out the session calls by passing them to QVBase and turning its answers into a return
 * code and a message text. LoginImpl either attaches the thread to an existing login or logs out,
 * runs LoginToBank, and logs out again if a step there throws. The record LoginToBank stores under
 * the user's name is what AttachLoginSession later looks up from another thread.
 */
#include "sdk/session/session_functions.h"

#include <cstring>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_info_prop.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/system/t_user_info.h"
#include "framework/types/container_codec.h"
#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/threads.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/frequency_config.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/hostcall/result_buffer.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"
#include "sdk/session/login_sessions.h"

namespace {

constexpr int kFailed = -9;
constexpr int32_t kStatusOnline = 1;

// The module objects a body works with, read once after the readiness check passed.
TQVBase& Base() {
  if (g_QVBase == nullptr) throw TException("SDK0195");
  return *g_QVBase;
}

CodecRecord ParseInput(const char* input) {
  CodecRecord items;
  StringToMap(input != nullptr ? input : "", items, g_FieldSeparator);
  return items;
}

// The steps after the pre-login logout; a TException passes to LoginImpl's guard.
int LoginToBank(CodecRecord& items, int inputLength, char* message) {
  std::string& loginType = items[kLoginTypeKey];
  // loginType refers to the entry inside items, so the "-1" set here also reaches QVBase's Login.
  // With length -1 a given type such as "2" stays as it is.
  if (inputLength == -1 && loginType.empty()) loginType = "-1";
  TInfoProp login;
  std::string error;
  const int result = Base().Login(items, login, error);
  // A refused login returns instead of throwing, so none of the later steps run and LoginImpl does
  // not log out a second time.
  if (result != 0) {
    WriteMessageBuffer(message, error);
    return result;
  }
  if (g_GlobalVar == nullptr) throw TException("[QVSDK]The run-time holder does not exist.");
  LoadFrequencyConfig(*g_GlobalVar);

  TUserInfo user;
  // Read from the user information after the login and not from LGNNAM. It keys both the session
  // record and the frequency guard, and LogoutImpl obtains it the same way to remove the guard.
  const std::string name = user.GetLoginName();
  LoginSessions::Put(
      name,
      {{kMainThreadIdKey, StrUtil::ToString(static_cast<int32_t>(platform::CurrentThreadId()))}});
  UserFrequencies::Add(name);
  if (user.GetCertLogin()) {
    if (g_QVCrypt == nullptr) throw TException("QVFR048");
    user.SetCert(g_QVCrypt->ReadCert());
  }
  if (loginType != kLoginWithoutRefresh) {
    std::string refreshError;
    // Thrown rather than returned, so that LoginImpl ends the bank login that has already
    // succeeded.
    if (!RefreshModuleProfiles(refreshError)) throw TException(refreshError);
  }
  // An empty text counts as no key, so the next signature check without a cached key fetches it
  // from the host again.
  ServerPublicKeyCache::Set("");
  return 0;
}

}  // namespace

bool IsAttachLogin(const std::string& input) {
  CodecRecord items = ParseInput(input.c_str());
  return items[kLoginTypeKey] == kAttachLoginType;
}

int LoginImpl(const char* input, int inputLength, char* message) {
  const int ready = EnsureModuleReady(false, message);
  if (ready != 0) return ready;
  CodecRecord items = ParseInput(input);
  const std::string loginType = items[kLoginTypeKey];
  if (loginType == kAttachLoginType) {
    try {
      return AttachLoginSession(items[kLoginNameKey].c_str(), message);
    } catch (const TException& e) {
      WriteMessageBuffer(message, e.GetMessage());
      return kFailed;
    }
  }
  // With nobody logged in, this logout answers -4 and "SDK0025", which is no failure of the new
  // login. Its text therefore goes to a buffer of its own and its result is ignored.
  char ownMessage[256] = {};
  LogoutImpl(ownMessage);
  try {
    return LoginToBank(items, inputLength, message);
  } catch (const TException& e) {
    // The bank login that has just succeeded is ended again.
    LogoutImpl(message);
    // Written after the logout, which puts its own text in the same buffer and would otherwise
    // hide the reason for the failure.
    WriteMessageBuffer(message, e.GetMessage());
    return kFailed;
  }
}

int LogoutImpl(char* message) {
  const int ready = EnsureModuleReady(true, message);
  if (ready != 0) return ready;
  try {
    TUserInfo user;
    // Taken before QVBase's logout, so that removing the guard does not depend on what the logout
    // leaves in the store.
    const std::string name = user.GetLoginName();
    std::string error;
    const int result = Base().Logout(error);
    WriteMessageBuffer(message, error);
    UserFrequencies::Remove(name);
    if (g_QVCrypt != nullptr && g_QVCrypt->pFreeFSE != nullptr) g_QVCrypt->pFreeFSE();
    if (g_QVCom != nullptr && g_QVCom->pUninitCom != nullptr) g_QVCom->pUninitCom();
    if (g_SysProperty != nullptr) g_SysProperty->Clear();
    // From here on EnsureModuleReady answers -4 to calls that need a login, a repeated logout
    // included.
    user.SetStatus(0);
    return result;
  } catch (const TException& e) {
    WriteMessageBuffer(message, e.GetMessage());
    return kFailed;
  }
}

int GetSysInfoImpl(const char* input, char** result, int* resultLength, char* message) {
  const int ready = EnsureModuleReady(true, message);
  if (ready != 0) return ready;
  if (result == nullptr || resultLength == nullptr) {
    WriteMessageBuffer(message, "[QVSDK]GetSysInfo: both result pointers are required.");
    return kFailed;
  }
  std::string output;
  std::string error;
  const int code = Base().GetSysInfo(input != nullptr ? input : "", output, error);
  if (code != 0) {
    WriteMessageBuffer(message, error);
    return code;
  }
  // The caller's pointers are set only once the buffer exists, so every failure return above
  // leaves them untouched.
  char* buffer = nullptr;
  const int length = NewResultBuffer(buffer, QVString(output));
  *result = buffer;
  *resultLength = length;
  return 0;
}

int SetAliveImpl(char* message) {
  const int ready = EnsureModuleReady(true, message);
  if (ready != 0) return ready;
  std::string error;
  const int result = Base().SetAlive(error);
  WriteMessageBuffer(message, error);
  return result;
}

int SetConfigImpl(int type, char* message) {
  // No login is needed, so settings can be changed before the first Login.
  const int ready = EnsureModuleReady(false, message);
  if (ready != 0) return ready;
  std::string error;
  const int result = Base().SetConfig(type, error);
  WriteMessageBuffer(message, error);
  return result;
}

int FreeBufferImpl(char* buffer) {
  // delete[] fits only memory from an array new, so no other kind of buffer may be passed in.
  delete[] buffer;
  return 0;
}

int AttachLoginSession(const char* loginName, char* message) {
  try {
    const std::string name = StrUtil::Trim(loginName != nullptr ? loginName : "");
    if (name.empty()) throw TException("SDK0027");
    const auto session = LoginSessions::Find(name);
    if (!session) throw TException("SDK0028");
    const auto id = session->find(kMainThreadIdKey);
    const uint32_t threadId =
        static_cast<uint32_t>(StrUtil::ToInt(id != session->end() ? id->second : ""));
    GDM::GetInstance();
    GDM::AttachDataContainer(threadId);
    if (g_QVCom == nullptr || g_QVCrypt == nullptr) {
      throw TException("SDK0194");
    }
    g_QVCom->InitThreadGlobalData(threadId);
    g_QVCrypt->InitThreadGlobalData(threadId);
    // Read after the attach, so the status comes from the joined container. The check is needed
    // because LogoutImpl leaves the session record in place. For the name "user1" the text is
    // "SDK0029  ;user1".
    if (TUserInfo().GetStatus() != kStatusOnline) throw TException("SDK0029  ;" + name);
    return 0;
  } catch (const TException& e) {
    WriteMessageBuffer(message, e.GetMessage());
    return kFailed;
  }
}
