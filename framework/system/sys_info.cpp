#include "framework/system/sys_info.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/config_registry.h"
#include "framework/log/framework_log.h"
#include "framework/resources/resource_databases.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"
#include "qvplatform/settings.h"

SysInfo* g_SysInfo = nullptr;

namespace {

constexpr char kProductKey[] = "SOFTWARE\\ZRT\\";
constexpr char kLogFile[] = "SysData\\log.dat";

// Idle times below this many seconds (and above zero) are raised to kShortestIdleSeconds.
constexpr int32_t kShortestIdleSeconds = 180;
constexpr int32_t kIdleSecondsRaisedBelow = 60;

// The bank's non-production host environments, by their ZRTHost0 text after lower-casing; any
// other text is production (certificate system 0).
struct HostEnvironment {
  const char* endpoint;
  int32_t certSystem;
};
constexpr HostEnvironment kHostEnvironments[] = {
    {"qvdev.bankhost.test:80", 1},    // development
    {"qvtest.bankhost.test:80", 2},   // test
    {"qvtest2.bankhost.test:80", 2},  // second test
    {"qvuat.bankhost.test:80", 2},    // user acceptance
};

// One registry key of the application, read afresh: every value by name. A missing or unreadable
// key gives no values, so each of its values reads as the empty text.
class SubkeyValues {
 public:
  SubkeyValues(const std::string& appName, const char* suffix) {
    (void)ReadConfigMachineKey(kProductKey + appName + suffix, values_);
  }
  // The value of that name (registry names compare ignoring ASCII letter case), else empty.
  std::string operator[](std::string_view name) const {
    const auto found = values_.find(name);
    return found != values_.end() ? found->second : std::string();
  }

 private:
  RegistryValueMap values_;
};

// Seconds from the registry to the stored milliseconds, kept inside the stored int's range.
int32_t IdleMilliseconds(int32_t seconds) {
  if (seconds >= 1 && seconds < kIdleSecondsRaisedBelow) seconds = kShortestIdleSeconds;
  const int64_t milliseconds = int64_t{seconds} * 1000;
  return static_cast<int32_t>(std::clamp<int64_t>(milliseconds, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t CertSystemOf(const std::string& host) {
  const std::string lowered = StrUtil::LowerCase(host);
  for (const HostEnvironment& environment : kHostEnvironments) {
    if (lowered == environment.endpoint) return environment.certSystem;
  }
  return 0;
}

TQVCrypt& ModuleCrypt() {
  if (g_QVCrypt == nullptr) throw TException("QVFR048");
  return *g_QVCrypt;
}

}  // namespace

InstallationKeys DeriveInstallationKeys(TQVCrypt& crypt, const std::string& globalKeyText) {
  const std::string salt = platform::ReadSetting(sys_info_settings::kGlobalKeySalt);
  InstallationKeys keys;
  keys.globalKey = crypt.DecodeRC4Base64(globalKeyText) + salt;
  keys.symKey = crypt.SEHMAC_MD5(keys.globalKey, salt) + crypt.SEHMAC_SHA1(keys.globalKey, salt);
  return keys;
}

SysInfo::SysInfo(platform::FileSystem& fileSystem) : LocalFile(fileSystem) {}

void SysInfo::Init() {
  // 1. The parts' defaults.
  BaseInfo.Init();
  UserInfo.Init();
  CorpInfo.Init();
  BusiInfo.Init();
  LocalFile.Init();
  LocalInfo.Init();

  // 2-5. The application's key: version and installation layout.
  const std::string appName = BaseInfo.GetAppName();
  const SubkeyValues application(appName, "\\Application");
  BaseInfo.SetVersion(application["Version"]);
  LocalFile.SetRootDir(application["InstallPath"], &CurrentLanguageEnglishName);

  // 6-7. The global key and the symmetric key derived from it. The decoded key keeps the zero
  // bytes that pad it to the registry text's length; both keys are stored whole.
  const InstallationKeys keys = DeriveInstallationKeys(ModuleCrypt(), application["GlobalKey"]);
  BaseInfo.SetGlobalKey(keys.globalKey);
  BaseInfo.SetSymKey(keys.symKey);

  // 8-9. The user.
  const SubkeyValues user(appName, "\\User");
  UserInfo.SetCertLogin(user["CertLogin"] == "Y");
  if (!GDM::HasString(user_info_keys::kLoginName)) UserInfo.SetLoginName("");
  UserInfo.SetStatus(0);

  // 10-11. Business options and folders.
  const SubkeyValues business(appName, "\\Business");
  BusiInfo.SetEncryptLocal(business["EncryptLocal"] == "Y");
  LocalFile.SetAccountDir(business["AccountDir"]);
  LocalFile.SetPayDir(business["PayDir"]);
  LocalFile.SetSalaryDir(business["SalaryDir"]);
  LocalFile.SetOtherDir(business["OtherDir"]);
  LocalFile.SetDefDataPath(LocalFile.GetAccountDir().empty());

  // 12. Display options and the idle time.
  const SubkeyValues other(appName, "\\Other");
  BaseInfo.SetShowTip(other["ShowTip"] != "N");
  BaseInfo.SetShowGuide(other["ShowGuide"] != "N");
  BaseInfo.SetSimulateTab(other["SimulateTab"] == "Y");
  BaseInfo.SetFlatButton(other["FlatButton"] != "N");
  BaseInfo.SetShowNotice(other["ShowNotice"] != "N");
  BaseInfo.SetAlign(other["Align"] == "2" ? 2 : 1);
  BaseInfo.SetRelease(other["Debug"] != "Y");
  BaseInfo.SetIdleTime(IdleMilliseconds(StrUtil::ToInt(other["IdleTime"])));

  // 13. The day's data folders and files (the server time difference is 0 again after step 1).
  LocalFile.SetDataDirs(BaseInfo.GetServerTime().GetDate(), "");

  // 14. The framework log's configuration, replaced whole.
  const GDM::Record logConfig = {
      {"LOGPATH", LocalFile.GetRootDir() + kLogFile},
      {"ID", "NotLogin"},
      {"PASSWORD", platform::ReadSetting(sys_info_settings::kLogPassword)},
      {"TOKEEP", "0.5"},
      {"MAXSIZE", "2000000"},
  };
  GDM::SetProperty(kFrameworkLogConfigKey, logConfig);

  // 15. The certificate system of the host environment.
  const SubkeyValues comm(appName, "\\Comm");
  BaseInfo.SetCertSystem(0);
  const int32_t certSystem = CertSystemOf(comm["ZRTHost0"]);
  if (certSystem != 0) BaseInfo.SetCertSystem(certSystem);
}
