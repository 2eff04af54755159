// The draft list queries: lists of opened drafts (NTOPRINQ, NTOMHINQ), of held drafts
// (NTMAGINQ, NTMDFINQ), of cash requests (NTASHINQ) and of customers (NTCUSLST, NTMHTLST). The
// second code of each pair sends the request section of the first and reads its list from another
// reply section.
#include "framework/common/check_data.h"
#include "framework/text/validators.h"
#include "framework/types/t_exception.h"
#include "sdk/business/drafts/draft_list_query.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

// The longest range of the cash request list: the end date lies less than this many days after
// the begin date.
constexpr int kCashListSpanDays = 100;

// The checks of the cash request list's dates on record 0 of its section; false with the reason.
bool CheckCashListDates(QVProperty& record, QVString& error) {
  const QVString begin = record["BEGDAT"];
  const QVString end = record["ENDDAT"];
  if (!begin.empty() && !IsDate(begin)) {
    error = "QVCN024  ;BEGDAT";
    return false;
  }
  if (!end.empty() && !IsDate(end)) {
    error = "QVCN024  ;ENDDAT";
    return false;
  }
  try {
    // The second range of the interface is tested only when the caller gives one of its ends: a
    // request without it must not be refused for dates it never carried.
    const QVString secondBegin = record["BEGDT1"];
    const QVString secondEnd = record["ENDDT2"];
    if (!secondBegin.empty() || !secondEnd.empty()) {
      CheckDateSpan(secondBegin, secondEnd, kCashListSpanDays);
    }
    if (!begin.empty() && !end.empty()) CheckDateSpan(begin, end, kCashListSpanDays);
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
  return true;
}

}  // namespace

int CQVDraft::QueryOprList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  if (!CheckInterfaces(request, "NTOPRINQX", error)) return -3;
  const ListQuery query{ListExchange::kPaged, "NTOPRINQX", "OPNDAT", "SEQNBR"};
  return RunListQuery(code, request, reply, error, query,
                      code == "NTOPRINQ" ? "NTDRFLSTZ" : "NTMCHLITZ");
}

int CQVDraft::QueryMagList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  if (!CheckInterfaces(request, "NTMAGINQX", error)) return -3;
  QVProperty record = request.GetProperty("NTMAGINQX", 0);
  record["TKTTYP"] = code == "NTMAGINQ" ? "BCP" : "CCP";
  for (const char* field : {"NETFLG", "TRSSTA", "TKTSTA"}) {
    const QVString value = OrWildcard(record[field], "*");
    record[field] = value;
  }
  record["RCDSTS"] = "*";
  request.PutProperty("NTMAGINQX", record, 0);
  const ListQuery query{ListExchange::kPaged, "NTMAGINQX", "KEYSEQ", ""};
  return RunListQuery(code, request, reply, error, query,
                      code == "NTMAGINQ" ? "NTMAGINQZ" : "NTMCHLITZ");
}

int CQVDraft::QueryAshList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  if (!CheckInterfaces(request, "NTASHINQX", error)) return -3;
  QVProperty record = request.GetProperty("NTASHINQX", 0);
  if (!CheckCashListDates(record, error)) return -3;
  request.PutField("NTASHINQX", "CODTPY", "ACSH", 0);
  return RunListQuery(code, request, reply, error, ListQuery{}, "NTDRFLSTZ");
}

int CQVDraft::QueryCusList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  if (!CheckInterfaces(request, "NTCUSLSTX", error)) return -3;
  return RunListQuery(code, request, reply, error, ListQuery{},
                      code == "NTCUSLST" ? "NTCUSLSTZ" : "NTMCHINFZ");
}
