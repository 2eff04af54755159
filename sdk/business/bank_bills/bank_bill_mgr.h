// PBankBill: the business manager of electronic bank bills (data type "2"). It serves 53 function
// names "SDK" + host code; Execute drops the "SDK" and routes the request by the host code, through
// one table (bank_bill_mgr.cpp) that gives each name its route and its business-code kind:
//   - a member handler (35 host codes): queries, pending answers, operations with a second record
//     section, discounts, agreements and the automatic transfer query;
//   - the common bill operation CommonBillOpr (15 host codes that share the request shape
//     NTOPRMODX, NTOPRECDX and an attach section of their own);
//   - unchanged to the host (NTDCIAPP, NTDCIDCI, NTCNVINF), frequency check on.
// An unlisted name gives -9 "Function is not supported by PBankBill Module. FuncName=<name>".
//
// Handlers take (host code, request, reply, error) and answer 0 on success, -3 when the request
// is refused before any host call (missing section, rejected field) and -1 when the host call
// failed or the call frequency was refused; the error text then holds a message id, a message id
// with its argument ("QVCN027  ;DISINR") or the host's text. Execute hands every handler its own
// copy of the request, which the handler completes in place before it sends it.
//
// Business codes of operations: a first code takes "N29010" when the logged-in user is authorised
// for it, otherwise the host code's own entry (N29011 to N29016); a second code takes "N29020".
//
// Threads: one object serves every thread. The dispatch table is built on first use, the attach
// and business-code maps by the constructor; all are only read afterwards. Whether a host call asks
// for the call-frequency check is passed down with each call (the combined pending-answer query
// runs its inner queries without it), so that one user's request never switches off another's
// check.
#pragma once

#include "framework/types/qv_property.h"
#include "sdk/dispatch/base_business.h"

class PBankBill final : public BaseBusiness {
 public:
  PBankBill();

  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // The business code that an operation of the host code writes into its business-mode section.
  QVString BusinessCodeOf(const QVString& code) const;

  // The common bill operation; -9 for a host code without an attach section.
  int CommonBillOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Bill queries.
  int QueryBillControl(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryBills(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryBillDetails(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryBillTransactions(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                            QVString& error);
  int QueryTransactionDetails(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                              QVString& error);
  int QueryBillOperations(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error);
  int QueryQuoList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryCqyDfs(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryCqyDbl(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int CheckRisk(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryCqyLsd(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Pending answers and paged bill lists.
  int QueryPagedList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryPendingAnswersEx(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                            QVString& error);

  // Bill operations with a second record section.
  int OperateAns(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int OperateBrg(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int OperateBtp(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int OperateCtsCnl(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int OperateDfs(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

  // Discount and discount calculation.
  int OperateDiscount(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int CalculateDiscount(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                        QVString& error);

  // Agreements.
  int SaveAgreement(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int DeleteAgreement(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryAgreements(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int QueryAgreementChanges(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                            QVString& error);
  // True when every field of the list (names joined by " ;") is empty, "Y" or "N" in the record;
  // otherwise error is the message text of "SDKPB12  ;" + the first other field, and false.
  static bool CheckFlagFields(const QVString& fields, QVProperty& record, QVString& error);

  // Automatic transfers.
  int QueryAutoTransfers(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error);

 private:
  // The paged list and the detail batch with the call-frequency check given by the caller.
  int RunPagedList(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                   bool checkFrequency);
  int FetchBillDetails(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                       bool checkFrequency);

  // Fills m_BusinessCodes from the route table; called once, by the constructor.
  void BuildBusinessCodes();

  // Host code to the attach section of a common bill operation.
  QVProperty m_AttachInterfaces;
  // Host code to the business code that a first code takes for a user not authorised for
  // m_sBusinessCode.
  QVProperty m_BusinessCodes;
  const QVString m_sBusinessCode = "N29010";
  const QVString m_sSecondBusinessCode = "N29020";
};
