/*
 * Sends payment records to the host in one request and brings the results into a uniform shape.
 * SendPayRecords completes each record, including the payee's branch when the payee's bank is the
 * own bank, picks its section and runs the exchange. CompletePayResults then fills in missing
 * states and ties each result to its request through the sequence number. A failed exchange is
 * reported by return code and text rather than by an exception.
 */
#include "sdk/business/legacy/pay_records.h"

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/common/common_helpers.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

constexpr char kFinished[] = "FIN";
constexpr char kFailed[] = "F";

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Reads without inserting, which the subscript operator would do and a const record does not
// allow.
std::string ValueOf(const PayRecord& record, const char* field) {
  const auto found = record.find(field);
  return found == record.end() ? std::string() : found->second;
}

void SetPayeeBranch(PayRecord& record) {
  if (!ContainsOwnBankName(record["CRTBNK"])) return;
  const std::string& province = record["CRTPVC"];
  // For a municipality the province field already names the city, so CRTCTY is not consulted.
  const std::string city = IsMunicipality(province) ? province : record["CRTCTY"];
  record["CRTBBK"] = legacy::SysProperties().GetBbkNbr(CityWithoutMarker(city));
}

}  // namespace

// Walks character by character, taking two bytes after a lead byte, so the marker cannot be found
// across the halves of two neighbouring characters. A six-byte name of three characters ending in
// the marker returns its first four bytes. A marker at the very start is not cut, so a non-empty
// name never becomes empty.
std::string CityWithoutMarker(const std::string& city) {
  const std::string marker = TextToCurrentCharset(platform::Cp936(u8"市"));
  size_t at = 0;
  while (at < city.size()) {
    const bool wide = IsLeadByte(static_cast<unsigned char>(city[at])) && at + 1 < city.size();
    const size_t width = wide ? 2 : 1;
    if (at > 0 && city.compare(at, width, marker) == 0) return city.substr(0, at);
    at += width;
  }
  return city;
}

void CompletePayResults(const PayRecordList& requests, PayRecordList& results,
                        const std::string& errorText) {
  if (results.empty()) {
    // With neither results nor an error text there is nothing to report, and the list stays empty.
    if (errorText.empty()) return;
    // A failure of the whole request is spread over its payments, so each one gets a failed result
    // under its own YURREF.
    for (const PayRecord& request : requests) {
      results.push_back({{"REQSTS", kFinished},
                         {"RTNFLG", kFailed},
                         {"YURREF", ValueOf(request, "YURREF")},
                         {"ERRTXT", errorText}});
    }
    return;
  }
  for (PayRecord& result : results) {
    // An error text without a state means that the payment failed, so it is closed as finished and
    // failed; a state set by the host is kept.
    if (result["REQSTS"].empty() && !result["ERRTXT"].empty()) {
      result["REQSTS"] = kFinished;
      result["RTNFLG"] = kFailed;
    }
    const std::string sequence = result["SQRNBR"];
    // The first request with the same number wins; without a match the result keeps the YURREF it
    // came with.
    for (const PayRecord& request : requests) {
      if (ValueOf(request, "SQRNBR") == sequence) {
        result["YURREF"] = ValueOf(request, "YURREF");
        break;
      }
    }
  }
}

int SendPayRecords(const std::string& transactionCode, const std::string& busMod,
                   PayRecordList& records, std::string& errorText, PayRecordList& results) {
  // Tested before the loop, so the records are still unchanged when this raises.
  if (busMod.empty()) throw TException("SDK0068");
  TIniPlus request;
  request.PutField("NTOPRMODX", "BUSMOD", busMod, 0);
  for (PayRecord& record : records) {
    record["DPYFLG"] = "Y";
    record["BRDTYP"] = "005";
    // Sets CRTBBK, so it must run before the record is put into the request.
    SetPayeeBranch(record);
    const char* section = record["BRDNBR"].empty() ? "NTOPRPAYX" : "NTOPDPAYX";
    request.PutProperty(section, record, -1);
  }
  TIniPlus reply;
  try {
    // Fetching the host link lies inside the try as well, so a missing link also ends in -9 with
    // its message in errorText. The results are not touched then.
    legacy::HostLink().Comm(kLegacyNormalMode, transactionCode, request, reply);
  } catch (const TException& e) {
    errorText = e.GetMessage();
    return -9;
  }
  results = reply.IsSectionExist("NTOPRRTNZ") ? reply["NTOPRRTNZ"] : PayRecordList();
  // The empty error text means that no failures are made up for a reply without result records.
  CompletePayResults(records, results, "");
  return 0;
}
