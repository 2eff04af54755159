/*
 * Maps each served function name to its operation and runs it through one shared table. Execute
 * hands the call to the table, which picks the operation by name and passes it the host code, the
 * name without its prefix. The relation defaults used by several of the queries are also kept
 * here.
 */
#include "sdk/business/cash_pool/cash_pool_foreign.h"

const BusinessTable<CashPoolForeign>& CashPoolForeign::Operations() {
  using M = CashPoolForeign;
  // The three history queries share one procedure on their own input section and date rule.
  const auto historyOn = [](const char* section, DateRule rule) -> BusinessRun<M> {
    // Section and rule are captured by value because the returned function outlives this call; the
    // section pointer stays valid as it points to a string literal.
    return [section, rule](M& manager, const QVString& code, QVIniPlus& request,
                           QVIniPlus& response, QVString& error) {
      return manager.QueryHistoryRange(code, request, response, error, section, rule);
    };
  };
  // Built once, on the first call, and then shared by all objects; the language makes that first
  // construction thread-safe.
  static const BusinessTable<CashPoolForeign> table{
      {.module = "CashPoolForeign", .hostCode = &NameWithoutPrefix},
      {
          {"SDKNTCSHINQ", &M::QueryCashBalances},
          {"SDKNTUFDTOT", &M::QueryFundTotals},
          {"SDKNTCRLQRY", &M::QueryCreditLines},
          {"SDKNTHSTINQ", historyOn("NTHSTINQX", DateRule::kSpan)},
          {"SDKNTUITINQ", historyOn("NTINTINQX", DateRule::kSpan)},
          {"SDKNTUITIN1", historyOn("NTUITIN1X", DateRule::kOrder)},
          {"SDKNTINRINQ", &M::QueryInterestRates},
          {"SDKNTUIRMNT", &M::MaintainInterestRate},
          {"SDKNTDAYBRW", &M::BorrowIntraday},
          {"SDKNTPYOOPR", &M::RepayIntraday},
          {"SDKNTUDYTRD", &M::ListIntradayTrades},
          {"SDKNTWDYLST", &M::QueryWdyList},
          {"SDKNTDUPACC", &M::QueryAccountRelations},
          {"SDKNTCRLINQ", &M::QueryCreditLineTotals},
          {"SDKNTCRLINF", &M::QueryCreditLineDetails},
      }};
  return table;
}

QVString CashPoolForeign::FunctionList() const { return Operations().FunctionList(); }

int CashPoolForeign::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                             QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

bool CashPoolForeign::ApplyRelationDefaults(QVProperty& record, QVString& error) {
  // Read both before writing: the record's fields live in one block that an insert may move.
  const bool noRelation = record["RELNBR"].empty();
  const bool noPoolRelation = record["CPLREL"].empty();
  // Refused before either default is written. A RELNBR without a CPLREL passes, and only CPLREL is
  // then filled.
  if (noRelation && !noPoolRelation) {
    error = "SDKWH04";
    return false;
  }
  if (noRelation) record["RELNBR"] = kEveryRelation;
  if (noPoolRelation) record["CPLREL"] = kEveryRelation;
  return true;
}
