// The secure envelope of QVCrypt and the channel of QVCom, with the application data the channel
// is opened with.
#include <cstring>
#include <vector>

#include "base/base_module.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/registry_helpers.h"
#include "framework/log/framework_log.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/text/sys_date_time.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/application_names.h"
#include "qvplatform/ascii.h"

namespace base {
namespace {

constexpr char kRouteTag[] = "CreateCommRoute()";
constexpr char kCheckTag[] = "QVBase::CheckBaseInfo";
// pInitCom gets no length for its error buffer, so this size is the only room reserved for the
// text it writes.
constexpr size_t kInitComErrorSize = 20480;
constexpr char kMaskedSecret[] = "******";

// Serves the log only, since pCreateFSE is given the number itself. kEnvironmentNone also falls to
// the default branch and is logged as production.
const char* ChainName(int environment) {
  switch (environment) {
    case kEnvironmentDevelopment:
      return "dev";
    case kEnvironmentTest:
      return "test";
    default:
      return "production";
  }
}

// CreateFSE and CreateCommRoute share this test, so the envelope and the channel refuse the same
// environments.
bool IsTestEnvironment(int environment) {
  return environment == kEnvironmentDevelopment || environment == kEnvironmentTest;
}

// Reads the whole sub-key on each call. The map lookup inserts an empty entry for a name that is
// not there, so a missing value comes back as an empty text, not as an error.
std::string RegistryValue(const std::string& subKey, const std::string& name) {
  std::map<std::string, std::string> values;
  ReadAppRegistryMap(subKey, values);
  return values[name];
}

// An empty text is not a number here, which lets CheckBaseInfo refuse a version with two adjacent
// dots.
bool IsAllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char ch : text) {
    if (!platform::IsAsciiDigit(ch)) return false;
  }
  return true;
}

}  // namespace

// Every refusal is logged and reported as false, not thrown. The chain type follows the host that
// GetSelectedServer returns, and that call may also rewrite BASE:SERVER:SELECTED.
bool COnlineLogin::CreateFSE() {
  LogInfo(Text936(u8"g_QVCrypt->pCreateFSE()开始"));
  const std::string chainFile = Info().LocalFile.GetChainFile();
  const int chainType = GetServerEnvironment(GetSelectedServer());
  LogInfo(Text936(u8"CreateFSE 证书链类型:") + ChainName(chainType));
  // Tested before the library call, so that no envelope is created for a refused environment.
  if (IsTestEnvironment(chainType) && !SettingIsOn("AllowTestServers")) {
    LogError(
        "g_QVCrypt->pCreateFSE failed. A development or test certificate chain is not "
        "allowed by the settings.");
    return false;
  }
  // A function the binding does not hold counts as a failed call; the null test must come first,
  // as the second operand calls through the pointer.
  if (Crypt().pCreateFSE == nullptr ||
      Crypt().pCreateFSE(chainFile.c_str(), static_cast<int32_t>(chainType)) == 0) {
    LogError("g_QVCrypt->pCreateFSE failed.");
    return false;
  }
  LogInfo(Text936(u8"g_QVCrypt->pCreateFSE()完毕"));
  return true;
}

std::string COnlineLogin::MaskedParameterText(
    const std::map<std::string, std::string>& parameters) {
  // Masking works on a copy, because InitCom still needs the real password from the caller's map.
  std::map<std::string, std::string> shown = parameters;
  std::string& proxy = shown["Proxy"];
  const size_t first = proxy.find(';');
  // When there is no first semicolon the search must be skipped: npos + 1 wraps to 0 and would
  // start again at the beginning.
  const size_t second = first == std::string::npos ? first : proxy.find(';', first + 1);
  // Everything after the second semicolon is replaced. "host;user;secret" has its semicolons at 4
  // and 9 and is shown as "host;user;******"; "host;user;" has nothing after position 9 and stays
  // as it is, as does a text with fewer than two semicolons.
  if (second != std::string::npos && second + 1 < proxy.size()) {
    proxy = proxy.substr(0, second + 1) + kMaskedSecret;
  }
  return MapToString(shown, kItemSeparator, false);
}

// Collects the application data, checks it, opens the channel and then takes the bank's clock.
// InitLogin must have run on this login before, because ReadKeyNo sets the certificate flag that
// is passed to pInitCom.
void COnlineLogin::CreateCommRoute() {
  LogInfoTagged(Text936(u8"开始创建安全通道"), kRouteTag);
  const std::string appName = Info().BaseInfo.GetAppName();
  std::map<std::string, std::string> parameters;
  parameters["URL"] = GetSelectedServer();
  parameters["InstallPath"] = GetInstallPath(appName);
  parameters["Language"] = RegistryValue("Application", "Language");
  parameters["Version"] = RegistryValue("Application", "Version");
  parameters["APPNAM"] = RegistryValue("Application", "AppName");
  parameters["Proxy"] = RegistryValue("Comm", "Proxy");
  if (!CheckBaseInfo(parameters)) throw TException("Registry is Invalid");
  // Tests the very URL that goes into InitCom, before the channel is opened, so a refused host is
  // never connected to.
  if (IsTestEnvironment(GetServerEnvironment(parameters["URL"])) &&
      !SettingIsOn("AllowTestServers")) {
    LogErrorTagged(
        "the selected server is a development or test server, which the settings do "
        "not allow: " +
            parameters["URL"],
        kRouteTag);
    throw TException(MessageWithCode("BAS0103"));
  }
  const bool certLogin = Info().UserInfo.GetCertLogin();
  LogInfo(Text936(u8"InitCom数据:") + MaskedParameterText(parameters) + Text936(u8"  证书登录:") +
          (certLogin ? "true" : "false"));
  std::vector<char> error(kInitComErrorSize, '\0');
  // This text carries the proxy password in clear and must not be logged; MaskedParameterText
  // gives the form for the log.
  const std::string text = MapToString(parameters, kItemSeparator, false);
  if (Com().pInitCom(CryptModule(), certLogin ? 1 : 0, text.c_str(), error.data()) == 0) {
    // strnlen stops at the end of the buffer even if the library filled it without a closing zero
    // byte.
    const std::string reason(error.data(), strnlen(error.data(), error.size()));
    LogErrorTagged(Text936(u8"InitCom错:") + reason, kRouteTag);
    throw TException(reason);
  }
  LogInfoTagged(Text936(u8"g_QVCom->pInitCom()完毕"), kRouteTag);
  LogInfoTagged("g_QVCom->pGetSvrDateTime(&svrTime)...", kRouteTag);
  int64_t serverTime = 0;
  if (Com().pGetSvrDateTime(&serverTime) == 0) throw TException("QVSM064");
  LogInfoTagged(Text936(u8"g_QVCom->pGetSvrDateTime(&svrTime)完毕"), kRouteTag);
  TSysDateTime clock;
  clock.SetServerTime(serverTime);
  // What is kept is the difference computed by TSysDateTime, not the server time itself, which
  // would be out of date at once.
  Info().BaseInfo.SetServerTimeDifferent(clock.GetTimeDifference());
  LogInfoTagged(Text936(u8"创建安全通道完毕"), kRouteTag);
}

bool COnlineLogin::CheckBaseInfo(const std::map<std::string, std::string>& parameters) {
  // The map is const, so operator[] cannot be used; an absent key reads as empty and fails the
  // test below like an empty value.
  const auto value = [&parameters](const char* key) {
    const auto found = parameters.find(key);
    return found == parameters.end() ? std::string() : found->second;
  };
  const std::string name = value("APPNAM");
  const std::string version = value("Version");
  if (name.empty() || version.empty()) {
    LogErrorTagged("Appname or Version is null!", kCheckTag);
    return false;
  }
  if (!platform::AsciiEqualNoCase(name, platform::kDesktopApplicationName) &&
      !platform::AsciiEqualNoCase(name, platform::kSdkApplicationName)) {
    LogErrorTagged("Invalid appname!", kCheckTag);
    return false;
  }
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find('.', start);
    pieces.push_back(version.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  bool valid = pieces.size() == 4;
  for (const std::string& piece : pieces) valid = valid && IsAllDigits(piece);
  if (!valid) {
    LogErrorTagged("Invalid version!", kCheckTag);
    return false;
  }
  return true;
}

void COnlineLogin::ReleaseEnvelopeAndChannel() {
  // Looks at the module pointers directly instead of through Crypt() and Com(), which raise when
  // the modules do not exist. InitLogin calls this inside its catch block, where a second
  // exception would escape and lose the first error.
  if (g_QVCrypt != nullptr && g_QVCrypt->pFreeFSE != nullptr) g_QVCrypt->pFreeFSE();
  if (g_QVCom != nullptr && g_QVCom->pUninitCom != nullptr) g_QVCom->pUninitCom();
}

}  // namespace base
