// TUserInfo: the user part of the system information: what the system knows of the logged-in
// bank user, under "SYS:USER:" keys of the store: user number and names, login state, certificate
// and key values, control and department texts, and the business modes the user is authorised
// for. Init writes the start-up defaults; the base module's login engine and forms fill the rest.
// The object keeps nothing: every accessor is one typed store operation (GDM) with a fixed key.
//
// Secrets: ONLINEPWD (the login password, enciphered and Base64-encoded by the crypto binding) and
// ICCPWD (the PIN of the certificate key) live only in the store. Their accessors never log, and
// the failures they raise carry the store's text, which names the key and never the value.
//
// Status: 0 when no user is logged in, 1 after an online login, 2 after an offline login.
//
// Failures: every accessor lets the store binding's TException pass; a getter of a key never
// written raises it (the values of the login until the first login). A failed write in Init ends
// Init there. Threads: no lock; the store keeps one container per registered thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/types/qv_property_vector.h"

class TUserInfo {
 public:
  using Record = std::map<std::string, std::string>;
  using RecordList = std::vector<Record>;

  TUserInfo() = default;
  virtual ~TUserInfo() = default;
  TUserInfo(const TUserInfo&) = delete;
  TUserInfo& operator=(const TUserInfo&) = delete;

  // In order: SetVpAuty with an empty list, SetAdmType with a blank, SetCertLogin(false).
  void Init();

  void SetUserNo(const std::string& value);
  std::string GetUserNo() const;
  void SetUseName(const std::string& value);
  std::string GetUseName() const;
  void SetLoginName(const std::string& value);
  std::string GetLoginName() const;
  void SetICNo(const std::string& value);
  std::string GetICNo() const;
  void SetOnlinePwd(const std::string& value);
  std::string GetOnlinePwd() const;
  void SetICCPwd(const std::string& value);
  std::string GetICCPwd() const;
  void SetCert(const std::string& value);
  std::string GetCert() const;
  void SetUserCtrl(const std::string& value);
  std::string GetUserCtrl() const;
  void SetLastLogin(const std::string& value);
  std::string GetLastLogin() const;
  void SetRltDpt(const std::string& value);
  std::string GetRltDpt() const;
  void SetVerInf(const std::string& value);
  void SetRsv43Z(const std::string& value);
  void SetMchUser(bool value);
  bool GetMchUser() const;
  void SetCertLogin(bool value);
  bool GetCertLogin() const;
  // One character, stored as its text (the zero character as the empty text).
  void SetAdmType(char type);
  char GetAdmType() const;
  void SetStatus(int32_t status);
  int32_t GetStatus() const;

  // The authorised business modes: one record per mode (fields BUSCOD, BUSMOD, MODALS, OPRSTP).
  void SetVpAuty(const RecordList& records);
  // Replaces the whole content of out with the stored records; out is left as it was when the
  // store raises.
  void GetVpAuty(RecordList& out) const;
  void GetVpAuty(QVPropertyVector& out) const;
};

namespace user_info_keys {
inline constexpr char kUserNo[] = "SYS:USER:USERNO";
inline constexpr char kUseName[] = "SYS:USER:USENAME";
inline constexpr char kLoginName[] = "SYS:USER:LOGINNAME";
inline constexpr char kICNo[] = "SYS:USER:ICNO";
inline constexpr char kOnlinePwd[] = "SYS:USER:ONLINEPWD";
inline constexpr char kICCPwd[] = "SYS:USER:ICCPWD";
inline constexpr char kCert[] = "SYS:USER:CERT";
inline constexpr char kUserCtrl[] = "SYS:USER:USERCTRL";
inline constexpr char kLastLogin[] = "SYS:USER:LASTLOGIN";
inline constexpr char kRltDpt[] = "SYS:USER:RLTDPT";
inline constexpr char kVerInf[] = "SYS:USER:VERINF";
inline constexpr char kRsv43Z[] = "SYS:USER:RSV43Z";
inline constexpr char kMchUser[] = "SYS:USER:MCHUSER";
inline constexpr char kCertLogin[] = "SYS:USER:CERTLOGIN";
inline constexpr char kAdmType[] = "SYS:USER:ADMTYPE";
inline constexpr char kStatus[] = "SYS:USER:STATUS";
inline constexpr char kVpAuty[] = "SYS:USER:VPAUTY";
}  // namespace user_info_keys
