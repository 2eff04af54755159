// GetBbkInfo: the branch that keeps an account, or each of the user's accounts, through the paged
// host transaction NTACCBBK; answered as account, branch number and branch name.
#include "framework/system/t_sys_property.h"
#include "framework/text/validators.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

constexpr char kCriteriaSection[] = "NTACCBBKY";
constexpr char kBranchSection[] = "NTACCBBKZ";
// FCTVAL of a look-up of every account.
const QVString kAllAccounts(35, '*');

}  // namespace

int AccMgr::GetBbkInfo(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  QVProperty criteria;
  if (!acc_mgr::FirstRecord(request, kCriteriaSection, criteria, error)) return -3;
  QVString account = criteria.GetValue("ACCNBR").Trim();
  if (account.empty()) {
    account = kAllAccounts;
  } else if (!IsAccount(account)) {
    error = "SDKAM03  ;" + account;
    return -3;
  }
  criteria["FCTTYP"] = "ACC";
  criteria["FCTVAL"] = account;
  QVIniPlus paged = request;
  paged.PutProperty(kCriteriaSection, criteria, 0);
  error = EasyCommPaged("NTACCBBK", paged, response, kCriteriaSection, "CTNKEY", "", true);
  if (!error.empty()) return -1;

  QVPropertyVector branches;
  for (const QVProperty& reply : response.GetVecProperty(kBranchSection)) {
    QVProperty branch;
    branch["ACCNBR"] = reply.GetValue("FCTVAL");
    branch["BBKNBR"] = reply.GetValue("BBKNBR");
    branch["C_BBKNBR"] = legacy::SysProperties().GetC_BbkNbr(reply.GetValue("BBKNBR"));
    branches.push_back(branch);
  }
  response.clear();
  response.SetVecProperty(kBranchSection, branches);
  return 0;
}
