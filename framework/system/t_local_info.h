// TLocalInfo: the local-information part of the system information: three flags under
// "SYS:LOCALINFO:" keys and the local information table (a TIniPlus value) under
// "SYS:LOCALFILE:LOCALINFODATA", all in the store. SysInfo::Init resets them through Init; no
// module reads them. The object keeps nothing.
//
// Failures: each setter passes on the store binding's TException; in Init it ends the
// initialisation at that key. Threads: no lock; the values go to the calling thread's container.
#pragma once

#include <string>

class TLocalInfo {
 public:
  TLocalInfo() = default;
  virtual ~TLocalInfo() = default;
  TLocalInfo(const TLocalInfo&) = delete;
  TLocalInfo& operator=(const TLocalInfo&) = delete;

  // In order: the three flags false, then an empty table.
  void Init();

  void SetRcvLmt(bool value);
  void SetBenefLmt(bool value);
  void SetErrorWhenStart(bool value);
  // The text form of a record table, as TIniPlus writes it; the store parses it and replaces the
  // table whole.
  void SetLocalInfoData(const std::string& text);
};

namespace local_info_keys {
inline constexpr char kRcvLmt[] = "SYS:LOCALINFO:RCVLMT";
inline constexpr char kBenefLmt[] = "SYS:LOCALINFO:BENEFLMT";
inline constexpr char kErrorWhenStart[] = "SYS:LOCALINFO:ERRORWHENSTART";
inline constexpr char kLocalInfoData[] = "SYS:LOCALFILE:LOCALINFODATA";
}  // namespace local_info_keys
