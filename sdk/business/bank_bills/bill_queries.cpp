// The bank-bill queries: each checks that its section is present, checks and completes record 0
// of it where the function has rules, and runs one host query, single or paged on CTNKEY.
#include <utility>

#include "framework/bindings/gdm.h"
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/bank_bills/bill_checks.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using bank_bills::CheckDateRange;
using bank_bills::SendQuery;

// Names for the paged argument of SendQuery, where a bare true or false would be easy to confuse
// with the frequency flag behind it.
constexpr bool kPaged = true;
constexpr bool kSingle = false;
// The most records a detail query takes; larger sets are refused, not split.
constexpr int kMostDetailRecords = 50;

// The query without checks of its own.
int PlainQuery(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
               const QVString& section, bool paged) {
  // A missing section ends the query with -3 before the host is called.
  if (!CheckInterfaces(request, section, error)) return -3;
  // The last argument turns the frequency check on.
  return SendQuery(code, request, reply, error, section, paged, true);
}

// The query whose section must pass the date range of two of its fields.
int DatedQuery(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
               const QVString& section, const QVString& begin) {
  // The section must be known to exist before the date check reads its fields.
  if (!CheckInterfaces(request, section, error)) return -3;
  // Only the name of the begin field varies between the callers; the end is read from ENDDAT for
  // both.
  if (!CheckDateRange(request, section, begin, "ENDDAT", error)) return -3;
  return SendQuery(code, request, reply, error, section, kPaged, true);
}

// Counts the records of the section against the limit: 50 pass, 51 are refused with "SDKPB09" in
// error.
bool CheckDetailCount(const QVIniPlus& request, const QVString& section, QVString& error) {
  if (request.GetSectionSize(section) <= kMostDetailRecords) return true;
  error = "SDKPB09";
  return false;
}

}  // namespace

// Resolves the business mode from the request's own BUSCOD, runs one unpaged query and then adds
// branch names to the reply. The mode must be resolved before sending, since a refusal there
// answers -3 without a host call.
int PBankBill::QueryBillControl(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                QVString& error) {
  constexpr char kSection[] = "NTBUSMODY";
  if (!CheckInterfaces(request, kSection, error)) return -3;
  const QVString businessCode = request.GetField(kSection, "BUSCOD", 0);
  if (!ResolveBusinessMode(request, kSection, businessCode, error)) return -3;
  // Any nonzero result is handed back unchanged, so the branch names are added only to the reply
  // of a successful query.
  if (const int result = SendQuery(code, request, reply, error, kSection, kSingle, true)) {
    return result;
  }
  // Each account record gets the display name of its branch.
  for (QVProperty& account : reply["NTQECACCZ"]) {
    // The name goes into a field of its own, C_ACCBRN, and the branch number in ACCBRN stays as
    // the host sent it.
    account["C_ACCBRN"] =
        GDM::GetIniProperty("SYS:PROP:NEWHOSTPARAM", "SYBRNNBR", account["ACCBRN"]);
  }
  return 0;
}

int PBankBill::QueryBills(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error) {
  return DatedQuery(code, request, reply, error, "NTINQDRFY", "BGNDAT");
}

int PBankBill::QueryBillDetails(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                QVString& error) {
  // A direct call is checked for frequency; the combined pending-answer query calls
  // FetchBillDetails with false because it makes that check itself.
  return FetchBillDetails(code, request, reply, error, true);
}

// Shared by the direct query and the batches of QueryPendingAnswersEx. Those batches hold at most
// 50 records, so they pass the count check; raising the batch size alone would make it refuse
// them.
int PBankBill::FetchBillDetails(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                QVString& error, bool checkFrequency) {
  constexpr char kSection[] = "NTDRFDTLY";
  if (!CheckInterfaces(request, kSection, error)) return -3;
  if (!CheckDetailCount(request, kSection, error)) return -3;
  return SendQuery(code, request, reply, error, kSection, kSingle, checkFrequency);
}

// The code passed in is ignored: the request always goes out under NTTRSECD.
int PBankBill::QueryBillTransactions(const QVString&, QVIniPlus& request, QVIniPlus& reply,
                                     QVString& error) {
  constexpr char kCode[] = "NTTRSECD";
  constexpr char kSection[] = "NTTRSDRFY";
  if (!CheckInterfaces(request, kSection, error)) return -3;
  if (!CheckDateRange(request, kSection, "BGNDAT", "ENDDAT", error)) return -3;
  // The defaults are filled into this copy, so they reach the host only through the PutProperty
  // below.
  QVProperty record = request.GetProperty(kSection, 0);
  // Only empty fields are filled. A request with BUSCOD empty and RTNSTR given is sent with BUSCOD
  // "******" and its own RTNSTR.
  for (const auto& [field, fallback] :
       {std::pair{"BUSCOD", "******"}, std::pair{"AUTSTR", "AUTBNKNTEFIN"},
        std::pair{"RTNSTR", "SRFDCQ"}}) {
    if (record[field].empty()) record[field] = fallback;
  }
  request.PutProperty(kSection, record, 0);
  return SendQuery(kCode, request, reply, error, kSection, kPaged, true);
}

// Takes up to 50 records, but looks for a key in record 0 only; the keys of later records are not
// checked here.
int PBankBill::QueryTransactionDetails(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                       QVString& error) {
  constexpr char kSection[] = "NTTRSDTLX";
  if (!CheckInterfaces(request, kSection, error)) return -3;
  if (!CheckDetailCount(request, kSection, error)) return -3;
  // One of the two keys is enough. Both are trimmed first, so a field holding only blanks counts
  // as missing, and "SDKPB01" is the answer when neither is left.
  if (request.GetField(kSection, "REQNBR", 0).Trim().empty() &&
      request.GetField(kSection, "CLTKEY", 0).Trim().empty()) {
    error = "SDKPB01";
    return -3;
  }
  return SendQuery(code, request, reply, error, kSection, kSingle, true);
}

int PBankBill::QueryBillOperations(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                   QVString& error) {
  constexpr char kSection[] = "NTINQOPRY";
  if (!CheckInterfaces(request, kSection, error)) return -3;
  if (!CheckDateRange(request, kSection, "BGNDAT", "ENDDAT", error)) return -3;
  // Business code "17" is the one case that needs BGUTYP; with any other code an empty BGUTYP
  // passes. Neither field is trimmed, so a blank BGUTYP counts as given.
  if (request.GetField(kSection, "BUSCOD", 0) == "17" &&
      request.GetField(kSection, "BGUTYP", 0).empty()) {
    error = "SDKPB02";
    return -3;
  }
  return SendQuery(code, request, reply, error, kSection, kPaged, true);
}

int PBankBill::QueryQuoList(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                            QVString& error) {
  // This section names its begin date FRMDAT, not BGNDAT; the end is still ENDDAT.
  return DatedQuery(code, request, reply, error, "NTQUOLSTY", "FRMDAT");
}

int PBankBill::QueryCqyDfs(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  return PlainQuery(code, request, reply, error, "NTCQYDFSY", kPaged);
}

int PBankBill::QueryCqyDbl(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  return PlainQuery(code, request, reply, error, "NTCQYDBLY", kPaged);
}

int PBankBill::CheckRisk(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  // Sent as a single exchange, without paging on CTNKEY, unlike the two queries above.
  return PlainQuery(code, request, reply, error, "NTRSKCHKX", kSingle);
}

int PBankBill::QueryCqyLsd(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           QVString& error) {
  return PlainQuery(code, request, reply, error, "NTCQYLSDY", kSingle);
}
