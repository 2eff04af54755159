// The lists of drafts to be received (NTDRFRCV, NTMCHRCV) and of quotations (NTDRFQUT): a date
// range checked, the flags prepared or checked, every page fetched and the accounts of the
// returned drafts split like the other draft lists.
#include "sdk/business/drafts/date_range.h"
#include "sdk/business/drafts/draft_list_query.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/interface_helpers.h"

int CQVDraft::QueryRcvList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  if (!CheckInterfaces(request, "NTDRFRCVX", error)) return -3;
  QVProperty record = request.GetProperty("NTDRFRCVX", 0);
  if (!CheckDateRange(record, error)) return -3;
  record["RCVFLG"] = "Y";
  request.PutProperty("NTDRFRCVX", record, 0);
  const ListQuery query{ListExchange::kPaged, "NTDRFRCVX", "MNTDTA", "SEQNBR"};
  return RunListQuery(code, request, reply, error, query,
                      code == "NTDRFRCV" ? "NTMAGINQZ" : "NTMCHLITZ");
}

int CQVDraft::QueryQutList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  if (!CheckInterfaces(request, "NTDRFQUTX", error)) return -3;
  QVProperty record = request.GetProperty("NTDRFQUTX", 0);
  if (!CheckDateRange(record, error)) return -3;
  const bool quotations = record["QUTFLG"].Trim() == "Y";
  const bool pledges = record["GEPFLG"].Trim() == "Y";
  if (quotations && pledges) {
    error = "SDKBL13";
    return -3;
  }
  if (!quotations && !pledges) {
    error = "SDKBL10";
    return -3;
  }
  request.PutProperty("NTDRFQUTX", record, 0);
  const ListQuery query{ListExchange::kPagedNext, "NTDRFQUTX", "TRSDTA", "SEQNBR"};
  return RunListQuery(code, request, reply, error, query, "NTMAGINQZ");
}
