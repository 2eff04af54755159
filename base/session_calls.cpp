// The exports that serve a logged-in user: who is logged in (GetSysInfo), whether the channel
// still works (SetAlive), and the end of the bank session (Logout).
#include <exception>

#include "base/base_module.h"
#include "base/cdll_fun.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/types/container_codec.h"
#include "framework/types/t_exception.h"

namespace base::CDllFun {
namespace {

// The text of a one-character value; the empty text for none (never a zero byte).
std::string OneChar(char value) { return value == '\0' ? std::string() : std::string(1, value); }

// Uses find so that an unknown relation number yields an empty name instead of an exception.
std::string CompanyName(const std::map<std::string, std::string>& companies,
                        const std::string& relation) {
  const auto found = companies.find(relation);
  return found == companies.end() ? std::string() : found->second;
}

}  // namespace

// Answers one kind of question, SYSTYP=USRINF, from the facts stored at login, without asking the
// bank. A failed CheckInited is returned as its code, while a wrong request leaves as TException,
// so the caller must be ready for both.
int GetSysInfo(const char* input, char** output, int32_t* outputLength, char* message) {
  const int ready = CheckInited(true, message);
  if (ready != kResultOk) return ready;
  CodecRecord items;
  if (input != nullptr) StringToMap(input, items, kItemSeparator);
  // A null input leaves the record empty, and the lookup then yields an empty text, so it is
  // refused like an unknown type.
  if (items["SYSTYP"] != "USRINF") throw TException(MessageWithCode("BAS0014"));
  SysInfo& info = Info();
  const std::map<std::string, std::string> companies = info.CorpInfo.GetPropCorps();
  const bool certLogin = info.UserInfo.GetCertLogin();
  CodecRecord fields;
  fields["CORNAM"] = CompanyName(companies, info.CorpInfo.GetRelNbr());
  fields["CORNBR"] = info.CorpInfo.GetCorNbr();
  fields["CORTYP"] = OneChar(info.CorpInfo.GetCorpType());
  fields["GRPNAM"] = CompanyName(companies, info.CorpInfo.GetGrpRelNbr());
  fields["ICCLGN"] = certLogin ? "Y" : "N";
  // The key number is sent only for a certificate login; otherwise the field is absent, not empty.
  if (certLogin) fields["ICCNBR"] = info.UserInfo.GetICNo();
  fields["LGNNAM"] = info.UserInfo.GetLoginName();
  fields["LGNTIM"] = info.UserInfo.GetLastLogin();
  fields["USRNAM"] = info.UserInfo.GetUseName();
  fields["USRTYP"] = OneChar(info.UserInfo.GetAdmType());
  *outputLength = AllocOutputBuffer(output, MapToString(fields, kItemSeparator, false));
  return kResultOk;
}

int SetAlive(char* message) {
  const int ready = CheckInited(true, message);
  if (ready != kResultOk) return ready;
  // Tests the channel itself, not the stored login status; a failure is raised, not returned.
  if (!Com().TestCom(" ")) throw TException(MessageWithCode("BAS0015"));
  return kResultOk;
}

int Logout(char* message) {
  const int ready = CheckInited(true, message);
  if (ready != kResultOk) return ready;
  // With any status other than online there is no bank session to end, and the call still
  // succeeds.
  if (Info().UserInfo.GetStatus() == kStatusOnline) COnlineLogin::Logout();
  return kResultOk;
}

// For callers that cannot let an exception pass: the two caught kinds become kResultFailed with
// their text in message. A result that Logout returns, such as a failed CheckInited, goes through
// unchanged.
int LogoutCaught(char* message) {
  try {
    return Logout(message);
  } catch (const TException& e) {
    WriteMessage(message, e.GetMessage());
  } catch (const std::exception& e) {
    WriteMessage(message, e.what());
  }
  return kResultFailed;
}

}  // namespace base::CDllFun
