/*
 * Runs the exchange a list query asks for, then filters the reply and splits account numbers in
 * its list section. Exchange picks the host call from the query's mode, and RunListQuery goes on
 * only when the error text is empty. The split functions change the reply's records in place
 * through MoveBranchCode.
 */
#include "sdk/business/drafts/draft_list_query.h"

#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

QVString Exchange(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                  const ListQuery& query) {
  switch (query.exchange) {
    case ListExchange::kPaged:
      return EasyCommPaged(code, request, reply, query.section, query.keyField,
                           query.secondKeyField, true);
    case ListExchange::kPagedNext:
      return EasyCommPagedNext(code, request, reply, query.section, query.keyField,
                               query.secondKeyField, true);
    case ListExchange::kSingle:
      break;
  }
  return EasyComm(code, request, reply, true);
}

}  // namespace

void MoveBranchCode(QVProperty& record, const char* accountField, const char* branchField) {
  const QVString account = record[accountField];
  // Guards the substr(2) below, which needs at least two bytes; "7" stays whole, while "75" leaves
  // an empty account.
  if (account.size() < 2) return;
  record[branchField] = account.substr(0, 2);
  record[accountField] = account.substr(2);
}

void SplitBranchFromAccounts(QVPropertyVector& records) {
  for (QVProperty& record : records) {
    const QVString flag = record["NETFLG"];
    if (flag == "E" || flag == "A") MoveBranchCode(record, "PAYACC", "PAYBBK");
    if (flag == "E") MoveBranchCode(record, "RCVACC", "RCVBBK");
  }
}

int RunListQuery(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                 const ListQuery& query, const QVString& listSection, ListSplit split) {
  error = Exchange(code, request, reply, query);
  if (!error.empty()) return -1;
  // Filtering comes first, so a list section added by the subscript below is not exposed to it.
  FilterOutputInterfaces(code, reply);
  split(reply[listSection]);
  return 0;
}
