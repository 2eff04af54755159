/*
 * Prepares record 0 of the request, runs a paged list query on it and reshapes the returned
 * records. The date check and the wildcards work on a copy of that record, which is put back
 * before the exchange. RunListQuery then calls SplitBranchFromTrsAcc on the list, in place of its
 * default split.
 */
#include "sdk/business/drafts/customer_transactions.h"

#include "sdk/business/drafts/date_range.h"
#include "sdk/business/drafts/draft_list_query.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/interface_helpers.h"

void SplitBranchFromTrsAcc(QVPropertyVector& records) {
  for (QVProperty& record : records) {
    const QVString type = record["CODTPY"];
    // For type "PBSH", a TRSACC of "755912" becomes BBKNBR "75" and TRSACC "5912".
    if (type == "PBSH" || type == "PCSH") MoveBranchCode(record, "TRSACC", "BBKNBR");
  }
}

int CQVDraft::QueryCusTransactions(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                   QVString& error) {
  const QVString section = code == "NTCUSTRS" ? "NTCUSTRSX" : "NTMCHTRSX";
  if (!CheckInterfaces(request, section, error)) return -3;
  QVProperty record = request.GetProperty(section, 0);
  if (!CheckDateRange(record, error)) return -3;
  const QVString type = OrWildcard(record["CODTPY"], "****");
  const QVString state = OrWildcard(record["CODSTA"], "***");
  const QVString status = OrWildcard(record["RCDSTS"], "*");
  record["CODTPY"] = type;
  record["CODSTA"] = state;
  record["RCDSTS"] = status;
  // Without this the wildcards would stay in the local copy and not reach the host.
  request.PutProperty(section, record, 0);
  const ListQuery query{ListExchange::kPaged, section, "KEYDTA", "KEYSEQ"};
  return RunListQuery(code, request, reply, error, query, "NTCUSTRSZ", &SplitBranchFromTrsAcc);
}
