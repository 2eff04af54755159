/*
 * Routes a draft function name to its handler through one static table and derives the host code
 * that goes with it. Execute hands the table the object, the name and the packets, and the table
 * uses HostCodeOf for the code. Some handlers serve two names, so a handler tells its callers
 * apart by the host code it receives.
 */
#include "sdk/business/drafts/qv_draft.h"

#include <string_view>

#include "sdk/dispatch/business_table.h"

namespace {

constexpr char kMenuHostCode[] = "NTDPTNBR";
constexpr char kBranchMenuName[] = "SDKBBKNBR";
constexpr char kDepartmentMenuName[] = "SDKDPTNBR";

// The served names in the order of the function list. A name without a handler of its own goes
// to the host unchanged.
const BusinessTable<CQVDraft>& Operations() {
  using D = CQVDraft;
  // Built once, on the first call; C++ makes the initialisation of a local static thread-safe, so
  // no lock is needed here. Paired names share a row target: SDKDRFRCV and SDKMCHRCV both reach
  // QueryRcvList, which picks its reply section by comparing the code with "NTDRFRCV".
  static const BusinessTable<CQVDraft> table{
      {.module = "QVDraft", .hostCode = &CQVDraft::HostCodeOf},
      {
          {"SDKECPREL", &D::EcpRel},
          {"SDKRTVACI", &D::RtvAci},
          {"SDKNETDSC", &D::NetDsc},
          {"SDKECPOPR", &D::IssueDraft},
          {"SDKOPRINQ", &D::QueryOprList},
          {"SDKWRTOPR", &D::WrtOpr},
          {"SDKCSHOPR", &D::RequestCash},
          {"SDKBCKOPR", &D::BckOpr},
          {"SDKGAGOPR", &D::GagOpr},
          {"SDKGEPOPR", &D::PledgeWithIssue},
          {"SDKQUTOPR", &D::QutOpr},
          {"SDKPMGOPR", &D::PmgOpr},
          {"SDKASHINQ", &D::QueryAshList},
          {"SDKASHOPR", &D::AshOpr},
          {"SDKRCVOPR", &D::RcvOpr},
          {"SDKCUSWRT", PassedThrough},
          {"SDKMAGINQ", &D::QueryMagList},
          {"SDKCUSTRS", &D::QueryCusTransactions},
          {"SDKCUSLST", &D::QueryCusList},
          {"SDKDRFRCV", &D::QueryRcvList},
          {"SDKDRFQUT", &D::QueryQutList},
          {"SDKECPMCT", &D::IssueDraft},
          {"SDKECPSET", &D::IssueDraftSet},
          {"SDKMWTOPR", &D::WrtOpr},
          {"SDKOMHINQ", &D::QueryOprList},
          {"SDKCHMHOR", &D::RequestCash},
          {"SDKMBKOPR", &D::BckOpr},
          {"SDKRMCHOR", &D::RcvOpr},
          {"SDKMDFINQ", &D::QueryMagList},
          {"SDKMCHTRS", &D::QueryCusTransactions},
          {"SDKMHTLST", &D::QueryCusList},
          {"SDKMCHRCV", &D::QueryRcvList},
          {"SDKRCVLST", PassedThrough},
          {"SDKRCVADD", &D::MaintainReceiver},
          {kBranchMenuName, &D::QueryBranchMenu},
          {kDepartmentMenuName, &D::QueryDepartmentMenu},
      }};
  return table;
}

bool IsMenuName(std::string_view name) {
  return name == kBranchMenuName || name == kDepartmentMenuName;
}

}  // namespace

CQVDraft::CQVDraft() : m_sBusinessCode("N06010"), m_sSecondBusinessCode("N06011") {}

QVString CQVDraft::FunctionList() const { return Operations().FunctionList(); }

QVString CQVDraft::HostCodeOf(const QVString& name) {
  if (IsMenuName(name)) return kMenuHostCode;
  // "SDKECPOPR" becomes "NTECPOPR". The length test keeps substr from starting past the end, so a
  // name of three characters or fewer gives just "NT".
  return "NT" + QVString(name.size() > 3 ? name.substr(3) : std::string());
}

// Any code other than firstCode, not only its paired one, gets the second business code. The
// result refers to a member and is valid only as long as the object.
const QVString& CQVDraft::BusinessCodeFor(const QVString& code, const char* firstCode) const {
  return code == firstCode ? m_sBusinessCode : m_sSecondBusinessCode;
}

int CQVDraft::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                      QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}
