/*
 * Serves one function name through a dispatch table and answers it with two host exchanges.
 * Execute hands the call to the table, which leads to QuerySwiftText; the text query goes out only
 * after the account check has returned rows. The caller's request is const, so the prepared record
 * is put into a copy. The line records of the reply are finally replaced by two joined texts.
 */
#include "sdk/business/documents/swift_query_mgr.h"

#include "sdk/business/documents/text_lines.h"
#include "sdk/dispatch/business_table.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kQuerySection[] = "SWPKGTXTX2";
constexpr int kQueryMode = 2011;

// Exact match: an empty value or "y" is refused, not defaulted.
bool IsFlag(const QVString& value) { return value == "Y" || value == "N"; }

// The one served name; its "not supported" text names no module.
const BusinessTable<SwiftQueryMgr>& Operations() {
  static const BusinessTable<SwiftQueryMgr> table{
      {.wording = UnsupportedWording::kBare},
      {
          {"SDKSWPKGTXT", WithoutHostCode<&SwiftQueryMgr::QuerySwiftText>},
      }};
  return table;
}

}  // namespace

QVString SwiftQueryMgr::FunctionList() const { return Operations().FunctionList(); }

int SwiftQueryMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                           QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

int SwiftQueryMgr::QuerySwiftText(const QVIniPlus& callerRequest, QVIniPlus& response,
                                  QVString& error) {
  if (!CheckInterfaces(callerRequest, kQuerySection, error)) return -3;
  QVProperty record = callerRequest.GetProperty(kQuerySection, 0);
  if (record.GetValue("ACTNBR").Trim().empty()) {
    error = "QVCN020  ;ACTNBR";
    return -3;
  }

  QVIniPlus check;
  check.PutField("NTQRYCACX", "ACCNBR", record.GetValue("ACCNBR"), 0);
  check.PutField("NTQRYCACX", "CRSACC", record.GetValue("ACTNBR"), 0);
  QVIniPlus checkReply;
  error = EasyComm("NTQRYCAC", check, checkReply, true);
  if (!error.empty()) return -1;
  // An exchange that succeeds but returns no rows also ends the query with -1.
  if (checkReply.GetSectionSize("NTQRYCACZ") <= 0) {
    error = "SDKSF01";
    return -1;
  }

  record["SWFTYP"] = "9[45]0";
  record["ACCNBR"] = record.GetValue("ACCNBR");
  // The flags are tested after the account check, so a request wrong in both reports the account
  // error.
  if (!IsFlag(record.GetValue("RAWFLG"))) {
    error = "SDKN002  ;RAWFLG";
    return -3;
  }
  if (!IsFlag(record.GetValue("PRTFLG"))) {
    error = "SDKN002  ;PRTFLG";
    return -3;
  }
  QVIniPlus request = callerRequest;
  request.PutProperty(kQuerySection, record, 0);
  error = EasyCommMode(kQueryMode, "SWPKGTXT", request, response, true);
  if (!error.empty()) return -1;

  std::string print;
  std::string raw;
  if (!documents::JoinTextLines(response.GetVecProperty("SWLSISWFZ1"), "RECLEN", print, error) ||
      !documents::JoinTextLines(response.GetVecProperty("SWLSISWFZ2"), "RECLEN", raw, error)) {
    return -1;
  }
  // Clearing comes after both joins because it drops the records they read; a failed join returns
  // earlier and leaves them in the response.
  response.clear();
  response.PutField("SWLSISWFZ1", "PTRDAT", print, 0);
  response.PutField("SWLSISWFZ2", "RAWDAT", raw, 0);
  return 0;
}
