// The handlers of CQVDraft that are not served yet: each answers -9 naming itself. A handler's own
// file replaces its line here.
#include "sdk/business/drafts/qv_draft.h"

namespace {

int NotServedYet(const char* handler, QVString& error) {
  error = QVString("Function is not supported by QVDraft Module. Method=") + handler;
  return -9;
}

}  // namespace

// clang-format off
int CQVDraft::EcpRel(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("EcpRel", error); }
int CQVDraft::RtvAci(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("RtvAci", error); }
int CQVDraft::NetDsc(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("NetDsc", error); }
int CQVDraft::QueryCusTransactions(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryCusTransactions", error); }
int CQVDraft::QueryRcvList(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryRcvList", error); }
int CQVDraft::QueryQutList(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryQutList", error); }
int CQVDraft::MaintainReceiver(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("MaintainReceiver", error); }
int CQVDraft::QueryBranchMenu(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryBranchMenu", error); }
int CQVDraft::QueryDepartmentMenu(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryDepartmentMenu", error); }
// clang-format on
