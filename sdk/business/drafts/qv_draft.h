// CQVDraft: the business manager of commercial drafts (data type "2"): draft issue (also in
// settings form and together with a pledge), operations on held drafts, cash requests, draft and
// transaction lists, receipt and quotation lists, receiver maintenance, branch and department
// menus.
//
// Execute turns the function name SDK<xxx> into the host code NT<xxx> (both menu names into
// NTDPTNBR) and routes the request by that code: to a member handler of m_Handlers, to a menu
// handler, or unchanged to the host (PassThrough, frequency check on) for a listed name without
// a handler. An unlisted name gives -9 "Function is not supported by QVDraft Module.
// FuncName=<name>" and sends nothing.
//
// Handler contract: (host code, request, reply, error) -> 0 success (error empty); -1 the host
// exchange failed (error is the exchange's text); -3 refused before any host call (a missing
// section, an unresolved business mode or a failed field check; error holds the reason). A
// handler completes the request in place before it sends it; Execute gives it a copy of the
// caller's request, so the caller's packet is never changed.
//
// Threads: the tables are written only by the constructor; Execute and the handlers only read
// them and work on their own packets, so one object serves every thread without a lock.
#pragma once

#include <map>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/dispatch/base_business.h"

class CQVDraft final : public BaseBusiness {
 public:
  using Handler = int (CQVDraft::*)(QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                    QVString& error);

  CQVDraft();
  ~CQVDraft() override = default;

  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // The host code of a listed function name: NTDPTNBR for both menus, else "NT" + the name
  // without its first three characters.
  static QVString HostCodeOf(const QVString& name);

  // Single-call functions.
  int EcpRel(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int RtvAci(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int NetDsc(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Draft issue (draft_issue.cpp).
  int IssueDraft(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int IssueDraftSet(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int PledgeWithIssue(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Operations on held drafts and cash requests (held_draft_operations.cpp).
  int WrtOpr(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int BckOpr(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int GagOpr(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QutOpr(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int PmgOpr(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int AshOpr(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int RcvOpr(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int RequestCash(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Draft lists (draft_list_queries.cpp, customer_transactions.cpp, receipt_lists.cpp).
  int QueryOprList(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryMagList(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryAshList(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryCusList(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryCusTransactions(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryRcvList(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryQutList(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Receiver maintenance.
  int MaintainReceiver(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Menus (reached by function name, not through m_Handlers).
  int QueryBranchMenu(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryDepartmentMenu(QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // The first business code, and the second one of the paired functions (SDKMWTOPR, ...).
  const QVString& BusinessCode() const { return m_sBusinessCode; }
  const QVString& SecondBusinessCode() const { return m_sSecondBusinessCode; }
  // The first business code when code is exactly firstCode, else the second.
  const QVString& BusinessCodeFor(const QVString& code, const char* firstCode) const;

 private:
  const QVString m_sBusinessCode;
  const QVString m_sSecondBusinessCode;
  const QVString m_sFunctionList;
  // Host code -> handler; the two menu names are not in it.
  const std::map<QVString, Handler> m_Handlers;
};
