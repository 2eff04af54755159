#include "sdk/business/drafts/qv_draft.h"

#include <array>
#include <string_view>

#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kMenuHostCode[] = "NTDPTNBR";
constexpr char kBranchMenuName[] = "SDKBBKNBR";
constexpr char kDepartmentMenuName[] = "SDKDPTNBR";

// One served function name and its route: a handler (reached through the host-code map, or
// directly for the menus) or none, which sends the request to the host unchanged.
struct Route {
  std::string_view name;
  CQVDraft::Handler handler;
};

// The served names in the order of the function list.
const std::array<Route, 36>& Routes() {
  static const std::array<Route, 36> routes{{
      {"SDKECPREL", &CQVDraft::EcpRel},
      {"SDKRTVACI", &CQVDraft::RtvAci},
      {"SDKNETDSC", &CQVDraft::NetDsc},
      {"SDKECPOPR", &CQVDraft::IssueDraft},
      {"SDKOPRINQ", &CQVDraft::QueryOprList},
      {"SDKWRTOPR", &CQVDraft::WrtOpr},
      {"SDKCSHOPR", &CQVDraft::RequestCash},
      {"SDKBCKOPR", &CQVDraft::BckOpr},
      {"SDKGAGOPR", &CQVDraft::GagOpr},
      {"SDKGEPOPR", &CQVDraft::PledgeWithIssue},
      {"SDKQUTOPR", &CQVDraft::QutOpr},
      {"SDKPMGOPR", &CQVDraft::PmgOpr},
      {"SDKASHINQ", &CQVDraft::QueryAshList},
      {"SDKASHOPR", &CQVDraft::AshOpr},
      {"SDKRCVOPR", &CQVDraft::RcvOpr},
      {"SDKCUSWRT", nullptr},
      {"SDKMAGINQ", &CQVDraft::QueryMagList},
      {"SDKCUSTRS", &CQVDraft::QueryCusTransactions},
      {"SDKCUSLST", &CQVDraft::QueryCusList},
      {"SDKDRFRCV", &CQVDraft::QueryRcvList},
      {"SDKDRFQUT", &CQVDraft::QueryQutList},
      {"SDKECPMCT", &CQVDraft::IssueDraft},
      {"SDKECPSET", &CQVDraft::IssueDraftSet},
      {"SDKMWTOPR", &CQVDraft::WrtOpr},
      {"SDKOMHINQ", &CQVDraft::QueryOprList},
      {"SDKCHMHOR", &CQVDraft::RequestCash},
      {"SDKMBKOPR", &CQVDraft::BckOpr},
      {"SDKRMCHOR", &CQVDraft::RcvOpr},
      {"SDKMDFINQ", &CQVDraft::QueryMagList},
      {"SDKMCHTRS", &CQVDraft::QueryCusTransactions},
      {"SDKMHTLST", &CQVDraft::QueryCusList},
      {"SDKMCHRCV", &CQVDraft::QueryRcvList},
      {"SDKRCVLST", nullptr},
      {"SDKRCVADD", &CQVDraft::MaintainReceiver},
      {kBranchMenuName, &CQVDraft::QueryBranchMenu},
      {kDepartmentMenuName, &CQVDraft::QueryDepartmentMenu},
  }};
  return routes;
}

bool IsMenuName(std::string_view name) {
  return name == kBranchMenuName || name == kDepartmentMenuName;
}

QVString JoinedFunctionList() {
  QVString list;
  for (const Route& route : Routes()) {
    if (!list.empty()) list += kFunctionListSeparator;
    list += std::string(route.name);
  }
  return list;
}

std::map<QVString, CQVDraft::Handler> HandlersByHostCode() {
  std::map<QVString, CQVDraft::Handler> handlers;
  for (const Route& route : Routes()) {
    if (route.handler == nullptr || IsMenuName(route.name)) continue;
    handlers.emplace(CQVDraft::HostCodeOf(QVString(std::string(route.name))), route.handler);
  }
  return handlers;
}

}  // namespace

CQVDraft::CQVDraft()
    : m_sBusinessCode("N06010"),
      m_sSecondBusinessCode("N06011"),
      m_sFunctionList(JoinedFunctionList()),
      m_Handlers(HandlersByHostCode()) {}

QVString CQVDraft::FunctionList() const { return m_sFunctionList; }

QVString CQVDraft::HostCodeOf(const QVString& name) {
  if (IsMenuName(name)) return kMenuHostCode;
  return "NT" + QVString(name.size() > 3 ? name.substr(3) : std::string());
}

const QVString& CQVDraft::BusinessCodeFor(const QVString& code, const char* firstCode) const {
  return code == firstCode ? m_sBusinessCode : m_sSecondBusinessCode;
}

int CQVDraft::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                      QVString& error) {
  if (!IsFunctionSupported(this, name)) {
    error = "Function is not supported by QVDraft Module. FuncName=" + name;
    return -9;
  }
  // The handlers complete the request in place; they work on a copy of the caller's packet.
  QVIniPlus working = request;
  QVString code = HostCodeOf(name);
  if (name == kBranchMenuName) return QueryBranchMenu(code, working, response, error);
  if (name == kDepartmentMenuName) return QueryDepartmentMenu(code, working, response, error);
  const auto handler = m_Handlers.find(code);
  if (handler != m_Handlers.end())
    return (this->*(handler->second))(code, working, response, error);
  return PassThrough(code, working, response, error, true);
}
