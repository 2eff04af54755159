// The handlers of CQVDraft that are not served yet: each answers -9 naming itself. A handler's own
// file replaces its line here.
#include "sdk/business/drafts/qv_draft.h"

namespace {

// Sets the error and returns without touching the request or the reply, so nothing is sent to the
// host. The text ends in "Method=" where the one for an unlisted name has "FuncName=", which tells
// the two -9 answers apart.
int NotServedYet(const char* handler, QVString& error) {
  // The QVString is built first so that + joins text; two plain character pointers can't be added.
  error = QVString("Function is not supported by QVDraft Module. Method=") + handler;
  return -9;
}

}  // namespace

// clang-format off
int CQVDraft::EcpRel(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("EcpRel", error); }
int CQVDraft::RtvAci(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("RtvAci", error); }
int CQVDraft::NetDsc(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("NetDsc", error); }
// The table lists this handler for SDKWRTOPR and SDKMWTOPR, so the method in the text doesn't show
// which of the two names was asked for.
int CQVDraft::WrtOpr(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("WrtOpr", error); }
int CQVDraft::BckOpr(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("BckOpr", error); }
int CQVDraft::GagOpr(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("GagOpr", error); }
int CQVDraft::QutOpr(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QutOpr", error); }
int CQVDraft::PmgOpr(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("PmgOpr", error); }
int CQVDraft::AshOpr(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("AshOpr", error); }
int CQVDraft::RcvOpr(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("RcvOpr", error); }
// Listed for both SDKCSHOPR and SDKCHMHOR, with the same text for either.
int CQVDraft::RequestCash(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("RequestCash", error); }
int CQVDraft::QueryCusTransactions(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryCusTransactions", error); }
int CQVDraft::QueryRcvList(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryRcvList", error); }
int CQVDraft::QueryQutList(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryQutList", error); }
int CQVDraft::MaintainReceiver(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("MaintainReceiver", error); }
int CQVDraft::QueryBranchMenu(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryBranchMenu", error); }
// The menu handlers answer with their method names too, not with SDKBBKNBR or SDKDPTNBR.
int CQVDraft::QueryDepartmentMenu(QVString&, QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryDepartmentMenu", error); }
// clang-format on
