/*
 * Passes each user value to the GDM operation that matches its type: texts as strings, the two
 * flags as 1 or 0, the status as an integer, ADMTYPE through the one-character helpers and the
 * business modes as a property list. Since the values live in GDM, two TUserInfo objects used on
 * one thread work on the same data. Init goes through the class's own setters, so after it the
 * getters of those three keys find a value.
 */
#include "framework/system/t_user_info.h"

#include "framework/bindings/gdm.h"
#include "framework/system/one_char_value.h"
#include "framework/types/qv_string.h"

namespace keys = user_info_keys;

// The other keys, STATUS and MCHUSER among them, are not touched, so calling Init again does not
// reset a user.
void TUserInfo::Init() {
  SetVpAuty({});
  SetAdmType(' ');
  SetCertLogin(false);
}

void TUserInfo::SetUserNo(const std::string& value) { GDM::SetString(keys::kUserNo, value); }
std::string TUserInfo::GetUserNo() const { return GDM::GetString(keys::kUserNo); }
void TUserInfo::SetUseName(const std::string& value) { GDM::SetString(keys::kUseName, value); }
std::string TUserInfo::GetUseName() const { return GDM::GetString(keys::kUseName); }
void TUserInfo::SetLoginName(const std::string& value) { GDM::SetString(keys::kLoginName, value); }
std::string TUserInfo::GetLoginName() const { return GDM::GetString(keys::kLoginName); }
void TUserInfo::SetICNo(const std::string& value) { GDM::SetString(keys::kICNo, value); }
std::string TUserInfo::GetICNo() const { return GDM::GetString(keys::kICNo); }
void TUserInfo::SetOnlinePwd(const std::string& value) { GDM::SetString(keys::kOnlinePwd, value); }
std::string TUserInfo::GetOnlinePwd() const { return GDM::GetString(keys::kOnlinePwd); }
void TUserInfo::SetICCPwd(const std::string& value) { GDM::SetString(keys::kICCPwd, value); }
std::string TUserInfo::GetICCPwd() const { return GDM::GetString(keys::kICCPwd); }
void TUserInfo::SetCert(const std::string& value) { GDM::SetString(keys::kCert, value); }
std::string TUserInfo::GetCert() const { return GDM::GetString(keys::kCert); }
void TUserInfo::SetUserCtrl(const std::string& value) { GDM::SetString(keys::kUserCtrl, value); }
std::string TUserInfo::GetUserCtrl() const { return GDM::GetString(keys::kUserCtrl); }
void TUserInfo::SetLastLogin(const std::string& value) { GDM::SetString(keys::kLastLogin, value); }
std::string TUserInfo::GetLastLogin() const { return GDM::GetString(keys::kLastLogin); }
void TUserInfo::SetRltDpt(const std::string& value) { GDM::SetString(keys::kRltDpt, value); }
std::string TUserInfo::GetRltDpt() const { return GDM::GetString(keys::kRltDpt); }
// VERINF and RSV43Z have a setter but no getter in this class.
void TUserInfo::SetVerInf(const std::string& value) { GDM::SetString(keys::kVerInf, value); }
void TUserInfo::SetRsv43Z(const std::string& value) { GDM::SetString(keys::kRsv43Z, value); }
// The store's boolean is a number: written as 1 or 0, and read back as true for any value other
// than 0.
void TUserInfo::SetMchUser(bool value) { GDM::SetBool(keys::kMchUser, value ? 1 : 0); }
bool TUserInfo::GetMchUser() const { return GDM::GetBool(keys::kMchUser) != 0; }
void TUserInfo::SetCertLogin(bool value) { GDM::SetBool(keys::kCertLogin, value ? 1 : 0); }
bool TUserInfo::GetCertLogin() const { return GDM::GetBool(keys::kCertLogin) != 0; }
void TUserInfo::SetAdmType(char type) { SetOneCharValue(keys::kAdmType, type); }
char TUserInfo::GetAdmType() const { return GetOneCharValue(keys::kAdmType); }
void TUserInfo::SetStatus(int32_t status) { GDM::SetInt(keys::kStatus, status); }
int32_t TUserInfo::GetStatus() const { return GDM::GetInt(keys::kStatus); }

void TUserInfo::SetVpAuty(const RecordList& records) {
  GDM::SetPropertyList(keys::kVpAuty, records);
}

// The store fills a local list first; an exception leaves before the assignment, which is why out
// keeps its old content.
void TUserInfo::GetVpAuty(RecordList& out) const {
  RecordList records;
  GDM::GetPropertyList(std::string(keys::kVpAuty), records);
  out = std::move(records);
}

// The QVString key goes with the store call that fills a QVPropertyVector. The store writes into
// out directly here, without a local copy in between.
void TUserInfo::GetVpAuty(QVPropertyVector& out) const {
  GDM::GetPropertyList(QVString(keys::kVpAuty), out);
}
