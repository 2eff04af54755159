#include "sdk/business/cash_pool/cash_pool_foreign.h"

#include <string>
#include <utility>

namespace {

constexpr char kFunctionPrefix[] = "SDK";

}  // namespace

CashPoolForeign::CashPoolForeign()
    : functionList_(
          "SDKNTCSHINQ ;SDKNTUFDTOT ;SDKNTCRLQRY ;SDKNTHSTINQ ;SDKNTUITINQ ;SDKNTUITIN1 ;"
          "SDKNTINRINQ ;SDKNTUIRMNT ;SDKNTDAYBRW ;SDKNTPYOOPR ;SDKNTUDYTRD ;SDKNTWDYLST ;"
          "SDKNTDUPACC ;SDKNTCRLINQ ;SDKNTCRLINF"),
      businessCode_("N10011") {
  const auto historyOn = [](const char* section, DateRule rule) -> Operation {
    return [section, rule](CashPoolForeign& manager, const QVString& code, QVIniPlus& request,
                           QVIniPlus& response, QVString& error) {
      return manager.QueryHistoryRange(code, request, response, error, section, rule);
    };
  };
  const std::pair<const char*, Operation> entries[] = {
      {"NTCSHINQ", &CashPoolForeign::QueryCashBalances},
      {"NTUFDTOT", &CashPoolForeign::QueryFundTotals},
      {"NTCRLQRY", &CashPoolForeign::QueryCreditLines},
      {"NTHSTINQ", historyOn("NTHSTINQX", DateRule::kSpan)},
      {"NTUITINQ", historyOn("NTINTINQX", DateRule::kSpan)},
      {"NTUITIN1", historyOn("NTUITIN1X", DateRule::kOrder)},
      {"NTINRINQ", &CashPoolForeign::QueryInterestRates},
      {"NTUIRMNT", &CashPoolForeign::MaintainInterestRate},
      {"NTDAYBRW", &CashPoolForeign::BorrowIntraday},
      {"NTPYOOPR", &CashPoolForeign::RepayIntraday},
      {"NTUDYTRD", &CashPoolForeign::ListIntradayTrades},
      {"NTWDYLST", &CashPoolForeign::QueryWdyList},
      {"NTDUPACC", &CashPoolForeign::QueryAccountRelations},
      {"NTCRLINQ", &CashPoolForeign::QueryCreditLineTotals},
      {"NTCRLINF", &CashPoolForeign::QueryCreditLineDetails},
  };
  for (const auto& [code, operation] : entries) operations_.emplace(code, operation);
}

QVString CashPoolForeign::FunctionList() const { return functionList_; }

int CashPoolForeign::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                             QVString& error) {
  const auto operation = IsFunctionSupported(this, name)
                             ? operations_.find(name.substr(std::size(kFunctionPrefix) - 1))
                             : operations_.end();
  if (operation == operations_.end()) {
    error = "Function is not supported by CashPoolForeign Module. FuncName=" + name;
    return -9;
  }
  QVIniPlus sent = request;
  return operation->second(*this, operation->first, sent, response, error);
}

bool CashPoolForeign::ApplyRelationDefaults(QVProperty& record, QVString& error) {
  // Read both before writing: the record's fields live in one block that an insert may move.
  const bool noRelation = record["RELNBR"].empty();
  const bool noPoolRelation = record["CPLREL"].empty();
  if (noRelation && !noPoolRelation) {
    error = "SDKWH04";
    return false;
  }
  if (noRelation) record["RELNBR"] = kEveryRelation;
  if (noPoolRelation) record["CPLREL"] = kEveryRelation;
  return true;
}
