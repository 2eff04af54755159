#include "sdk/session/signature_verification.h"

#include <cstring>
#include <mutex>

#include "framework/bindings/gdm.h"
#include "framework/bindings/library_buffer.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/log/framework_log.h"
#include "framework/system/settings_file.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_local_file.h"
#include "framework/system/t_user_info.h"
#include "framework/types/container_codec.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"
#include "sdk/session/login_sessions.h"

namespace {

constexpr int kFailed = -9;
constexpr int32_t kStatusOnline = 1;
// The bank's development and test hosts; every other host is production.
constexpr char kDevelopmentHost[] = "qvsdk-dev.bank.local:80";
constexpr char kTestHost[] = "qvsdk-test.bank.local:80";
// Messages of the message tables, in the caller's language once the C interface hands them out.
constexpr char kNoHostText[] = "SDK0192";
constexpr char kNoEnvelopeText[] =
    "[QVSDK]g_QVCrypt->pCreateFSE failed: the bank's key is fetched without a secure environment.";
constexpr char kForeignKeyText[] = "SDK0193";

bool LoggedIn() {
  try {
    return TUserInfo().GetStatus() == kStatusOnline;
  } catch (const TException&) {
    return false;
  }
}

// The host the key request goes to, lower case; empty when none is selected or listed.
std::string SelectedHost() {
  std::string selected = GetSettingValue("connect", "selected");
  if (StrUtil::Trim(selected).empty()) {
    QVPropertyVector hosts;
    GetSettingRecords("hosts", hosts);
    if (hosts.empty()) return std::string();
    selected = hosts.front().GetValue("host");
  }
  return StrUtil::LowerCase(selected);
}

// Hex key texts compared by their digits, without letter case.
bool SameKey(const std::string& a, const std::string& b) {
  return StrUtil::LowerCase(a) == StrUtil::LowerCase(b);
}

// The key request itself, on a channel that is open on the calling thread.
bool RequestKey(TQVCom& com, std::string& key, char* message) {
  char* buffer = nullptr;
  uint32_t length = 0;
  const bool ok = com.pGetServerPublickey(&buffer, &length, message) != 0;
  if (!ok || buffer == nullptr) {
    if (buffer != nullptr) com.pFreeComBuffer(buffer);
    return false;
  }
  key = CopyAndRelease(buffer, length, com.pFreeComBuffer);
  return true;
}

// The bank's key from the cache, or fetched once under the fetch lock.
bool BankKey(std::string& key, char* message) {
  key = ServerPublicKeyCache::Get();
  if (!key.empty()) return true;
  std::lock_guard<std::mutex> fetch(ServerPublicKeyCache::FetchLock());
  key = ServerPublicKeyCache::Get();
  if (!key.empty()) return true;
  return FetchServerPublicKey(key, message);
}

}  // namespace

int HostEnvironmentCode(const std::string& selectedHost) {
  if (selectedHost == kDevelopmentHost) return 1;
  if (selectedHost == kTestHost) return 2;
  return 0;
}

bool FetchServerPublicKey(std::string& key, char* message) {
  if (g_QVCom == nullptr || g_QVCrypt == nullptr) {
    throw TException("SDK0194");
  }
  TQVCom& com = *g_QVCom;
  TQVCrypt& crypt = *g_QVCrypt;
  const bool loggedIn = LoggedIn();
  std::string fetched;
  bool ok = false;
  if (loggedIn) {
    ok = RequestKey(com, fetched, message);
  } else {
    const std::string selected = SelectedHost();
    if (selected.empty()) {
      WriteMessageBuffer(message, kNoHostText);
      return false;
    }
    TBaseInfo base;
    QVProperty parameters;
    parameters["APPNAM"] = base.GetAppName();
    parameters["URL"] = selected;
    parameters["Version"] = base.GetVersion();
    const std::string text = parameters.ToString(g_FieldSeparator, false, true);
    // The crypto library's secure environment, where it has one (this build's QVCrypt has none):
    // as at a login, the channel goes on without it, and its handshake checks the bank's
    // certificate chain against the configured bank roots either way.
    const bool envelope =
        crypt.pCreateFSE(TLocalFile().GetChainFile().c_str(), HostEnvironmentCode(selected)) != 0;
    if (!envelope) LogError(kNoEnvelopeText);
    void* cryptModule =
        reinterpret_cast<void*>(static_cast<uintptr_t>(GDM::GetHandle(kQvCryptHandleKey)));
    if (com.pInitCom(cryptModule, TUserInfo().GetCertLogin() ? 1 : 0, text.c_str(), message)) {
      ok = RequestKey(com, fetched, message);
      com.pUninitCom();
    }
    // The secure environment is released on every way out of the channel's own fetch.
    if (envelope) crypt.pFreeFSE();
  }
  if (!ok) return false;
  key = fetched;
  ServerPublicKeyCache::Set(fetched);
  return true;
}

int VerifySignatureImpl(const char* sourceData, const char* properties, char* message) {
  const int ready = EnsureModuleReady(false, message);
  if (ready != 0) return ready;
  try {
    CodecRecord items;
    StringToMap(properties != nullptr ? properties : "", items, g_FieldSeparator);
    const std::string requested = StrUtil::Trim(items[kVerificationKeyKey]);
    std::string key;
    if (!BankKey(key, message)) {
      // The reason, one of the module's messages among them, in the caller's language.
      WriteMessageBuffer(message,
                         "SDK0035  ;" + TranslateErrorMessage(ReadMessageBuffer(message), true));
      return kFailed;
    }
    if (!requested.empty() && !SameKey(requested, StrUtil::Trim(key))) {
      WriteMessageBuffer(message, kForeignKeyText);
      return kFailed;
    }
    if (g_QVCrypt == nullptr) throw TException("QVFR048");
    g_QVCrypt->VerifySignature(key, sourceData != nullptr ? sourceData : "", items[kSignatureKey]);
    return 0;
  } catch (const TException& e) {
    WriteMessageBuffer(message, e.GetMessage());
    return kFailed;
  }
}
