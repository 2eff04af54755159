// SDKNTDRTACK: the payee accounts of a list checked by the bank (NTDRTACK). Each answer record
// says whether the name given for its account matches the holder's name (CHKFLG), and RCVNAM is
// replaced by the name the request gave, so that the holder's name as the bank keeps it is not
// passed on.
#include <map>
#include <string>

#include "framework/packets/field_checks.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kPayeeSection[] = "NTDRTACKX";
constexpr char kAnswerSection[] = "NTDRTACKZ";
constexpr int kMaximumNameLength = 62;

// Checks every payee record and collects account -> given name; false with the error at the
// first rejected record.
bool CollectPayees(const QVPropertyVector& payees, std::map<std::string, std::string>& names,
                   QVString& error) {
  for (const QVProperty& payee : payees) {
    const QVString account = payee.GetValue("RCVACC");
    const QVString name = payee.GetValue("RCVNAM");
    if (account.Trim().empty()) {
      error = "SDKAM11";
      return false;
    }
    if (name.Trim().empty()) {
      error = "SDKAM10";
      return false;
    }
    error = CheckTextField("RCVNAM", name, kMaximumNameLength, 0);
    if (!error.empty()) return false;
    if (!names.emplace(account, name).second) {
      error = "SDKAM09";
      return false;
    }
  }
  return true;
}

}  // namespace

int AccMgr::CheckPayeeAccounts(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(request, kPayeeSection, error)) return -3;
  std::map<std::string, std::string> names;
  if (!CollectPayees(request.GetVecProperty(kPayeeSection), names, error)) return -3;
  QVIniPlus sent = request;
  error = EasyComm("NTDRTACK", sent, response, true);
  if (!error.empty()) return -1;

  QVPropertyVector answers = response.GetVecProperty(kAnswerSection);
  for (QVProperty& answer : answers) {
    const auto given = names.find(answer.GetValue("RCVACC"));
    const std::string name = given == names.end() ? std::string() : given->second;
    if (answer.GetValue("ERRCOD") == "SUC0000") {
      answer["CHKFLG"] = name == std::string(answer.GetValue("RCVNAM")) ? "Y" : "N";
    }
    answer["RCVNAM"] = name;
  }
  response.SetVecProperty(kAnswerSection, answers);
  FilterOutputInterfaces("NTDRTACK", response);
  return 0;
}
