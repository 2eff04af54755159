#include "sdk/business/bank_bills/bank_bill_mgr.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

// Which business code an operation of the host code writes (see BusinessCodeOf).
enum class CodeKind { kNone, kFirst, kSecond };

// One served function: its member handler, or the attach section of the common bill operation,
// or neither (sent to the host unchanged); its business-code kind and its own business code.
struct Route {
  std::string_view name;
  PBankBill::Handler handler;
  const char* attach;
  CodeKind kind;
  const char* businessCode;
};

constexpr CodeKind kNone = CodeKind::kNone;
constexpr CodeKind kFirst = CodeKind::kFirst;
constexpr CodeKind kSecond = CodeKind::kSecond;
constexpr size_t kPrefixLength = 3;  // "SDK"

// The served names in the order of the function list.
const std::array<Route, 53>& Routes() {
  using B = PBankBill;
  static const std::array<Route, 53> routes{{
      {"SDKNTQECCTL", &B::QueryBillControl, nullptr, kNone, nullptr},
      {"SDKNTINQECD", &B::QueryBills, nullptr, kNone, nullptr},
      {"SDKNTECDBCH", &B::QueryBillDetails, nullptr, kNone, nullptr},
      {"SDKNTTRSECD", &B::QueryBillTransactions, nullptr, kNone, nullptr},
      {"SDKNTTRSBCH", &B::QueryTransactionDetails, nullptr, kNone, nullptr},
      {"SDKNTINQOPR", &B::QueryBillOperations, nullptr, kNone, nullptr},
      {"SDKNTWATANS", &B::QueryPagedList, nullptr, kNone, nullptr},
      {"SDKNTOPRANS", &B::OperateAns, nullptr, kFirst, "N29014"},
      {"SDKNTOPRBRG", &B::OperateBrg, nullptr, kFirst, "N29012"},
      {"SDKNTOPRBGU", nullptr, "NTOPRBGUX", kFirst, "N29012"},
      {"SDKNTOPRBRA", nullptr, "NTOPRBRAX", kFirst, "N29012"},
      {"SDKNTOPRBRP", nullptr, "NTOPRBRPX", kFirst, "N29012"},
      {"SDKNTOPRBRC", nullptr, "NTOPRBRCX", kFirst, "N29012"},
      {"SDKNTOPRBED", nullptr, "NTOPRBEDX", kFirst, "N29016"},
      {"SDKNTOPRBDS", &B::OperateDiscount, nullptr, kFirst, "N29013"},
      {"SDKNTOPRBIP", nullptr, "NTOPRBIPX", kFirst, "N29013"},
      {"SDKNTOPRBIR", nullptr, "NTOPRBIRX", kFirst, "N29013"},
      {"SDKNTOPRBPR", nullptr, "NTOPRBPRX", kFirst, "N29015"},
      {"SDKNTOPRBTR", nullptr, "NTOPRBTRX", kFirst, "N29015"},
      {"SDKNTOPRBTP", &B::OperateBtp, nullptr, kFirst, "N29015"},
      {"SDKNTOPRBDR", nullptr, "NTOPRBDRX", kSecond, nullptr},
      {"SDKNTOPRBZT", &B::OperateDiscount, nullptr, kSecond, nullptr},
      {"SDKNTOPRBZR", nullptr, "NTOPRBDRX", kSecond, nullptr},
      {"SDKNTOPRBZX", &B::OperateDiscount, nullptr, kSecond, nullptr},
      {"SDKNTCALDSC", &B::CalculateDiscount, nullptr, kNone, nullptr},
      {"SDKNTQRSCNV", &B::QueryAgreementChanges, nullptr, kFirst, "N29011"},
      {"SDKNTOPRBPT", &B::OperateBtp, nullptr, kSecond, nullptr},
      {"SDKNTOPRASN", &B::OperateAns, nullptr, kSecond, nullptr},
      {"SDKNTDCIAPP", nullptr, nullptr, kNone, nullptr},
      {"SDKNTDCILST", &B::QueryPagedList, nullptr, kNone, nullptr},
      {"SDKNTDCIROL", &B::QueryPagedList, nullptr, kNone, nullptr},
      {"SDKNTDCIDCI", nullptr, nullptr, kNone, nullptr},
      {"SDKNTADDCNV", &B::SaveAgreement, nullptr, kFirst, "N29011"},
      {"SDKNTUPDCNV", &B::SaveAgreement, nullptr, kFirst, "N29011"},
      {"SDKNTQRYCNV", &B::QueryAgreements, nullptr, kFirst, "N29011"},
      {"SDKNTCNVINF", nullptr, nullptr, kNone, nullptr},
      {"SDKNTQUOLST", &B::QueryQuoList, nullptr, kNone, nullptr},
      {"SDKNTQUOAST", &B::QueryPagedList, nullptr, kNone, nullptr},
      {"SDKNTOPRBPI", nullptr, "NTOPRBIPX", kSecond, nullptr},
      {"SDKNTOPRBRI", nullptr, "NTOPRBIRX", kSecond, nullptr},
      {"SDKNTOPRPBR", nullptr, "NTOPRBPRX", kSecond, nullptr},
      {"SDKNTOPRBRT", nullptr, "NTOPRBTRX", kSecond, nullptr},
      {"SDKNTINQCNL", &B::QueryPagedList, nullptr, kNone, nullptr},
      {"SDKNTCTSCNL", &B::OperateCtsCnl, nullptr, kFirst, "N29011"},
      {"SDKNTCTSCLN", &B::OperateCtsCnl, nullptr, kSecond, nullptr},
      {"SDKNTDLTCNV", &B::DeleteAgreement, nullptr, kFirst, "N29011"},
      {"SDKNTWATAEX", &B::QueryPendingAnswersEx, nullptr, kNone, nullptr},
      {"SDKNTCQYLSD", &B::QueryCqyLsd, nullptr, kNone, nullptr},
      {"SDKNTOPRDFS", &B::OperateDfs, nullptr, kFirst, "N29011"},
      {"SDKNTRSKCHK", &B::CheckRisk, nullptr, kNone, nullptr},
      {"SDKNTCQYDFS", &B::QueryCqyDfs, nullptr, kNone, nullptr},
      {"SDKNTCQYDBL", &B::QueryCqyDbl, nullptr, kNone, nullptr},
      {"SDKNTATOTRS", &B::QueryAutoTransfers, nullptr, kNone, "N29017"},
  }};
  return routes;
}

QVString HostCodeOf(const Route& route) { return std::string(route.name.substr(kPrefixLength)); }

const Route* FindRouteByName(std::string_view name) {
  const auto& routes = Routes();
  const auto it = std::find_if(routes.begin(), routes.end(),
                               [name](const Route& route) { return route.name == name; });
  return it == routes.end() ? nullptr : &*it;
}

const Route* FindRouteByCode(const QVString& code) {
  const auto& routes = Routes();
  const auto it = std::find_if(routes.begin(), routes.end(),
                               [&code](const Route& route) { return HostCodeOf(route) == code; });
  return it == routes.end() ? nullptr : &*it;
}

}  // namespace

PBankBill::PBankBill() {
  BuildBusinessCodes();
  for (const Route& route : Routes()) {
    const QVString code = HostCodeOf(route);
    if (route.attach != nullptr) m_AttachInterfaces[code] = route.attach;
    if (route.handler != nullptr) m_Handlers.emplace(code, route.handler);
  }
}

void PBankBill::BuildBusinessCodes() {
  for (const Route& route : Routes()) {
    if (route.businessCode != nullptr) m_BusinessCodes[HostCodeOf(route)] = route.businessCode;
  }
}

QVString PBankBill::FunctionList() const {
  QVString list;
  for (const Route& route : Routes()) {
    if (!list.empty()) list += kFunctionListSeparator;
    list += std::string(route.name);
  }
  return list;
}

int PBankBill::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                       QVString& error) {
  if (FindRouteByName(name) == nullptr) {
    error = "Function is not supported by PBankBill Module. FuncName=" + name;
    return -9;
  }
  const QVString code = name.substr(kPrefixLength);
  QVIniPlus working = request;
  const auto handler = m_Handlers.find(code);
  if (handler != m_Handlers.end()) return (this->*handler->second)(code, working, response, error);
  if (m_AttachInterfaces.count(code) != 0) return CommonBillOpr(code, working, response, error);
  return PassThrough(code, working, response, error, true);
}

QVString PBankBill::BusinessCodeOf(const QVString& code) const {
  const Route* route = FindRouteByCode(code);
  if (route == nullptr || route->kind == CodeKind::kNone) return QVString();
  if (route->kind == CodeKind::kSecond) return m_sSecondBusinessCode;
  if (UserHasBusiness(m_sBusinessCode)) return m_sBusinessCode;
  return m_BusinessCodes.GetValue(code);
}
