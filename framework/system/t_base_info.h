// TBaseInfo: the base information part of the system information. It writes and reads the
// process-level settings of the running module in the global store under "SYS:BASE:" keys:
// version, application name, Windows version, program and connection type, the derived keys,
// display options and the host clock's difference to the local clock. Apart from the application
// name it keeps no copy: every accessor is one typed store operation (GDM) with a fixed key, so
// every module and every thread attached to the same store container sees the same values.
//
// Calling order: construct, SetAppName, Init, then any accessor.
//
// Failures: every accessor lets the store binding's TException pass; a getter of a key never
// written raises it (no getter supplies a default). A failed write in Init ends Init there.
//
// Threads: no lock of its own; the store keeps one container per registered thread. The kept
// application name is written at start-up only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/text/sys_date_time.h"

class TBaseInfo {
 public:
  // Sets the process-wide formatting conventions (system/format_settings.h) the first time a
  // TBaseInfo is made in the process; touches no store key.
  TBaseInfo();
  virtual ~TBaseInfo();
  TBaseInfo(const TBaseInfo&) = delete;
  TBaseInfo& operator=(const TBaseInfo&) = delete;

  // Writes the defaults, in order: VERSION, OSVERSION, SYMKEY, PROGTYP, CONNTYP, HMAP,
  // ICCARDDRIVER, SHOWTIP, SHOWGUIDE, SIMULATETAB, FLATBUTTON, SHOWNOTICE, RELEASE, ALIGN, the
  // server time difference 0 and last the kept application name.
  void Init();

  // Keeps the name and writes "SYS:BASE:APPNAM"; the getter reads the store, not the copy.
  void SetAppName(const std::string& name);
  std::string GetAppName() const;

  void SetVersion(const std::string& version);
  std::string GetVersion() const;
  void SetOSVersion(int32_t version);
  void SetSymKey(const std::string& key);
  void SetGlobalKey(const std::string& key);
  void SetProgType(int32_t type);
  void SetConnType(int32_t type);
  int32_t GetConnType() const;
  void SetHMap(uint64_t handle);
  void SetIdleTime(int32_t milliseconds);
  void SetCertSystem(int32_t system);
  void SetICCardDriver(bool value);
  void SetShowTip(bool value);
  void SetShowGuide(bool value);
  void SetSimulateTab(bool value);
  bool GetSimulateTab() const;
  void SetFlatButton(bool value);
  void SetShowNotice(bool value);
  void SetRelease(bool value);
  void SetAlign(int32_t align);
  int32_t GetAlign() const;

  // Milliseconds to add to the local clock to get the host's: written as the low 32 bits to the
  // long slot and as signed decimal text to the text slot of "SYS:BASE:SERVERTIMEDIFFERENT".
  void SetServerTimeDifferent(int64_t difference);
  // Read from the text slot: leading white space, an optional sign, the digits up to the first
  // other character; 0 without digits (and for a number beyond 64 bits).
  int64_t GetServerTimeDifferent() const;
  // A snapshot: a TSysDateTime holding the stored difference.
  TSysDateTime GetServerTime() const;

  // 1 when the application name, lower-cased, begins with "qvsdk", else 0.
  static int32_t ConnTypeOf(const std::string& appName);

 private:
  std::string appName_;
};

// The keys of this part.
namespace base_info_keys {
inline constexpr char kVersion[] = "SYS:BASE:VERSION";
inline constexpr char kAppName[] = "SYS:BASE:APPNAM";
inline constexpr char kOSVersion[] = "SYS:BASE:OSVERSION";
inline constexpr char kSymKey[] = "SYS:BASE:SYMKEY";
inline constexpr char kGlobalKey[] = "SYS:BASE:GLOBALKEY";
inline constexpr char kProgType[] = "SYS:BASE:PROGTYP";
inline constexpr char kConnType[] = "SYS:BASE:CONNTYP";
inline constexpr char kHMap[] = "SYS:BASE:HMAP";
inline constexpr char kIdleTime[] = "SYS:BASE:IDLETIME";
inline constexpr char kCertSystem[] = "SYS:BASE:CERTSYSTEM";
inline constexpr char kICCardDriver[] = "SYS:BASE:ICCARDDRIVER";
inline constexpr char kShowTip[] = "SYS:BASE:SHOWTIP";
inline constexpr char kShowGuide[] = "SYS:BASE:SHOWGUIDE";
inline constexpr char kSimulateTab[] = "SYS:BASE:SIMULATETAB";
inline constexpr char kFlatButton[] = "SYS:BASE:FLATBUTTON";
inline constexpr char kShowNotice[] = "SYS:BASE:SHOWNOTICE";
inline constexpr char kRelease[] = "SYS:BASE:RELEASE";
inline constexpr char kAlign[] = "SYS:BASE:ALIGN";
inline constexpr char kServerTimeDifferent[] = "SYS:BASE:SERVERTIMEDIFFERENT";
}  // namespace base_info_keys
