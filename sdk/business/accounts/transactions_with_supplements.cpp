// GetTransInfoEX: the transactions of one account by sequence, each merged with its
// supplementary information, under one call-frequency check. The summary and the merged list
// are answered as far as they were built, also after a failure.
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/business/legacy/transactions.h"
#include "sdk/hostcall/call_frequency.h"

namespace {

// The key record of a transaction for the supplement query.
QVProperty SupplementKey(const QVString& branch, const QVProperty& transaction) {
  QVProperty key;
  key["BBKNBR"] = branch;
  key["ETYDAT"] = transaction.GetValue("ETYDAT");
  key["REFNBR"] = transaction.GetValue("REFNBR");
  key["NAREXT"] = transaction.GetValue("NAREXT");
  key["APDFLG"] = "Y";
  return key;
}

// Transaction i's non-empty fields override supplement i's; every supplement then carries a
// YURREF, its CHKNBR when none came from either side.
void MergeByPosition(const QVPropertyVector& transactions, QVPropertyVector& supplements) {
  for (size_t i = 0; i < supplements.size(); ++i) {
    QVProperty& supplement = supplements[i];
    if (i < transactions.size()) {
      for (const auto& [name, value] : transactions[i]) {
        if (!value.empty()) supplement[name] = value;
      }
    }
    if (supplement.GetValue("YURREF").empty()) supplement["YURREF"] = supplement.GetValue("CHKNBR");
  }
}

}  // namespace

int AccMgr::GetTransactionInfoEx(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  QVProperty criteria;
  if (!acc_mgr::FirstRecord(request, "SDKRBPTRSX", criteria, error)) return -3;
  if (criteria.GetValue("BBKNBR").empty()) {
    criteria["BBKNBR"] = legacy::SysProperties().GetBbkNbr(criteria.GetValue("C_BBKNBR"));
  }
  criteria["APDFLG"] = "Y";

  QVPropertyVector summary;
  QVPropertyVector supplements;
  QVString failure;
  int result = 0;
  try {
    error = CheckCallFrequency(FREQ_QUERY);
    if (!error.empty()) return -5;
    QVPropertyVector transactions;
    QueryTransactionsBySequence(criteria, transactions, summary, 0);
    QVPropertyVector keys;
    for (const QVProperty& transaction : transactions) {
      keys.push_back(SupplementKey(criteria.GetValue("BBKNBR"), transaction));
    }
    QueryTransactionSupplements(keys, supplements);
    MergeByPosition(transactions, supplements);
    StampCallFrequency(FREQ_QUERY);
  } catch (const TException& e) {
    failure = e.GetMessage();
    result = -9;
  }
  acc_mgr::ReplaceSection(response, "NTQTSINFZ", supplements, true);
  acc_mgr::ReplaceSection(response, "NTRBPTRSZ1", summary, true);
  error = failure;
  return result;
}
