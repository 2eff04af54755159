// SysInfo: the system information of a module: one object per process bundling the seven
// information parts, each a thin class over one area of keys in the global store. The object
// holds no values (apart from the application name TBaseInfo keeps); it is the handle through
// which the module reaches its settings, and Init is the start-up that fills the store with them.
//
// Calling order, as a module's start routine does it: create the object once when g_SysInfo is
// null and keep it there; BaseInfo.SetAppName with the module's application name; register the
// calling thread with the store; create g_QVCrypt; Init. Init may run again at any later time.
//
// Failures: the store binding's and the crypto binding's TException end Init at the step where it
// arises; keys of later steps keep what the part defaults or an earlier run left. A missing
// registry key or value reads as the empty text and Init goes on.
//
// Threads: no lock. Init writes into the calling thread's store container; other threads see the
// values when attached to the same container. Callers run Init from one thread at a time.
//
// Secrets: the log password and the global-key salt are settings (qvplatform/settings.h), read at
// each Init; neither they nor the derived keys are ever logged.
#pragma once

#include <string>

#include "framework/system/t_base_info.h"
#include "framework/system/t_busi_info.h"
#include "framework/system/t_comm_info.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_local_file.h"
#include "framework/system/t_local_info.h"
#include "framework/system/t_user_info.h"
#include "qvplatform/file_system.h"

class TQVCrypt;

class SysInfo {
 public:
  // Builds the parts in the order of the members below; touches no store key. fileSystem creates
  // the data folders and must outlive the object.
  explicit SysInfo(platform::FileSystem& fileSystem = platform::DefaultFileSystem());
  ~SysInfo() = default;
  SysInfo(const SysInfo&) = delete;
  SysInfo& operator=(const SysInfo&) = delete;

  // The start-up. In order:
  //  1. the parts' defaults (TCommInfo has none);
  //  2. the application name from the store; the keys "SOFTWARE\ZRT\" + name + "\Application",
  //     "\User", "\Business", "\Other", "\Comm" under HKEY_LOCAL_MACHINE (ReadConfigMachineKey);
  //  3-5. Application: Version; InstallPath as the root folder of the whole layout;
  //  6-7. GlobalKey: decoded (TQVCrypt::DecodeRC4Base64) + the salt -> GLOBALKEY; its HMAC-MD5
  //     and HMAC-SHA1 under the salt (36 bytes) -> SYMKEY;
  //  8-9. User: CertLogin ("Y"); the login name made empty only when missing; status 0;
  //  10-11. Business: EncryptLocal ("Y"), the four business folders, the default data path when
  //     the account folder is empty;
  //  12. Other: ShowTip, ShowGuide, FlatButton, ShowNotice (off only for "N"), SimulateTab ("Y"),
  //     Align (2 for "2", else 1), Debug ("Y" clears RELEASE), IdleTime (seconds; 1 to 59 become
  //     180; stored in milliseconds);
  //  13. the day's data folders and files (TLocalFile::SetDataDirs with today and no folder);
  //  14. the log configuration "SYS:BASE:LOGCFG";
  //  15. Comm: the certificate system chosen by ZRTHost0 (0 production, 1 development, 2 test).
  // Comparisons with "Y", "N" and "2" are of the whole text, case-sensitive.
  void Init();

  TBaseInfo BaseInfo;
  TCommInfo CommInfo;
  TUserInfo UserInfo;
  TCorpInfo CorpInfo;
  TBusiInfo BusiInfo;
  TLocalFile LocalFile;
  TLocalInfo LocalInfo;
};

// The module's process-wide system information: null until the module's start routine creates it,
// null again after its tear-down deleted it.
extern SysInfo* g_SysInfo;

// The keys of the installation's GlobalKey (the registry's Base64 text): the global key, its
// RC4 decoding (TQVCrypt::DecodeRC4Base64) followed by the salt (setting GlobalKeySalt), and the
// symmetric key, the global key's HMAC-MD5 then HMAC-SHA1 keyed with the salt (36 bytes). The
// installer derives the key of its protected files with the same function, so every module reads
// them. TException when the library refuses.
struct InstallationKeys {
  std::string globalKey;
  std::string symKey;
};
InstallationKeys DeriveInstallationKeys(TQVCrypt& crypt, const std::string& globalKeyText);

// Names of the settings that replace the keys built into the start-up.
namespace sys_info_settings {
inline constexpr char kLogPassword[] = "FrameworkLogPassword";
inline constexpr char kGlobalKeySalt[] = "GlobalKeySalt";
}  // namespace sys_info_settings
