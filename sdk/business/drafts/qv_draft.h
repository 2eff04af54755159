// CQVDraft: the business manager of commercial drafts (data type "2"): draft issue (also in
// settings form and together with a pledge), operations on held drafts, cash requests, draft and
// transaction lists, receipt and quotation lists, receiver maintenance, branch and department
// menus.
//
// Execute turns the function name SDK<xxx> into the host code NT<xxx> (both menu names into
// NTDPTNBR) and routes the request by the name's row of the manager's table: to its member
// handler (a menu handler for the menus), or unchanged to the host (PassThrough, frequency check
// on) for a listed name without a handler. An unlisted name gives -9 "Function is not supported by
// QVDraft Module. FuncName=<name>" and sends nothing.
//
// Handler contract: (host code, request, reply, error) -> 0 success (error empty); -1 the host
// exchange failed (error is the exchange's text); -3 refused before any host call (a missing
// section, an unresolved business mode or a failed field check; error holds the reason). A
// handler completes the request in place before it sends it; Execute gives it a copy of the
// caller's request, so the caller's packet is never changed.
//
// Threads: the table is built on first use and only read afterwards; the handlers work on their
// own packets, so one object serves every thread without a lock.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/dispatch/base_business.h"

class CQVDraft final : public BaseBusiness {
 public:
  CQVDraft();
  ~CQVDraft() override = default;

  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // The host code of a listed function name: NTDPTNBR for both menus, else "NT" + the name
  // without its first three characters.
  static QVString HostCodeOf(const QVString& name);

  // Single-call functions.
  int EcpRel(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int RtvAci(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int NetDsc(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Draft issue (draft_issue.cpp).
  int IssueDraft(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int IssueDraftSet(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int PledgeWithIssue(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Operations on held drafts and cash requests (held_draft_operations.cpp).
  int WrtOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int BckOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int GagOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QutOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int PmgOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int AshOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int RcvOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int RequestCash(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Draft lists (draft_list_queries.cpp, customer_transactions.cpp, receipt_lists.cpp).
  int QueryOprList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryMagList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryAshList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryCusList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryCusTransactions(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error);
  int QueryRcvList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryQutList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Receiver maintenance.
  int MaintainReceiver(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Menus.
  int QueryBranchMenu(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryDepartmentMenu(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error);

  // The first business code, and the second one of the paired functions (SDKMWTOPR, ...).
  const QVString& BusinessCode() const { return m_sBusinessCode; }
  const QVString& SecondBusinessCode() const { return m_sSecondBusinessCode; }
  // The first business code when code is exactly firstCode, else the second.
  const QVString& BusinessCodeFor(const QVString& code, const char* firstCode) const;

 private:
  const QVString m_sBusinessCode;
  const QVString m_sSecondBusinessCode;
};
