// CashPoolForeign: the business manager of the foreign-currency cash pool (data type "2"):
// fifteen functions, each "SDK" followed by its host transaction code. Execute finds the name in
// the manager's table and calls its operation with the code (the name without the prefix); every
// operation sends the host transaction of that same code.
//
// An operation takes (host code, request, response, error). It works on its own copy of the
// caller's request: it completes record 0 of its input section and writes it back before the
// host call, so the copy holds what was sent. Results: 0 success (the response shaped as the
// operation says); -1 the host call failed (its text in error); -3 a missing input section or a
// refused field (a message id, the missing-interface text or the date check's text), nothing
// sent; -9 "Function is not supported by CashPoolForeign Module. FuncName=<name>".
//
// The common course of most operations: CheckInterfaces on the input sections, the operation's
// checks and defaults on record 0, EasyComm with the frequency check, the reply narrowed to the
// code's output interfaces (FilterOutputInterfaces), the operation's own shaping.
//
// The table and the business code are constant: one object serves every thread without a lock.
#pragma once

#include "framework/types/qv_property.h"
#include "sdk/business/cash_pool/cash_pool_dates.h"
#include "sdk/dispatch/base_business.h"
#include "sdk/dispatch/business_table.h"

class CashPoolForeign final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // The business code of the cash pool, written into the requests' BUSCOD.
  const QVString& BusinessCode() const { return businessCode_; }

  // The relation defaults of the fund-total, credit-line and history queries on their record:
  // RELNBR and CPLREL both empty become ten asterisks (every relation); an empty CPLREL beside a
  // RELNBR becomes ten asterisks; a CPLREL without a RELNBR is refused ("SDKWH04" in error).
  static bool ApplyRelationDefaults(QVProperty& record, QVString& error);

 private:
  // The served names in the order of the name list, each with its operation.
  static const BusinessTable<CashPoolForeign>& Operations();

  // Balances and totals.
  int QueryCashBalances(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                        QVString& error);
  int QueryFundTotals(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                      QVString& error);
  int QueryCreditLines(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                       QVString& error);
  // The three history queries: one procedure on its own input section and date rule.
  int QueryHistoryRange(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                        QVString& error, const QVString& section, DateRule rule);
  // Interest rates.
  int QueryInterestRates(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                         QVString& error);
  int MaintainInterestRate(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                           QVString& error);
  // Intraday borrowing, repayment and trades.
  int BorrowIntraday(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                     QVString& error);
  int RepayIntraday(const QVString& code, QVIniPlus& request, QVIniPlus& response, QVString& error);
  int ListIntradayTrades(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                         QVString& error);
  int QueryWdyList(const QVString& code, QVIniPlus& request, QVIniPlus& response, QVString& error);
  // Account relations.
  int QueryAccountRelations(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                            QVString& error);
  // Credit lines.
  int QueryCreditLineTotals(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                            QVString& error);
  int QueryCreditLineDetails(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                             QVString& error);

  const QVString businessCode_ = "N10011";
};

// The wildcard of every relation.
inline constexpr char kEveryRelation[] = "**********";
