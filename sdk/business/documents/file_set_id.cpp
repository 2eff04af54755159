// SDKHUSETID: the identifier of a new or an existing attachment file set. Every HUSETIDX record
// is checked and completed with the file-set fixed values before the packet goes to the host as
// HUSETID; the reply is the response, less its continuation section.
#include "framework/types/qv_property_vector.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/documents/direct_exchange.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kFileSection[] = "HUSETIDX";
constexpr int kFileSetMode = 2031;

// Checks and completes one file record; the first failing check's text, empty when all pass.
QVString CompleteFileRecord(QVProperty& record) {
  const QVString operation = record.GetValue("OPRCOD");
  if (operation == "N") {
    record["SETFID"] = "0";
  } else if (operation == "A") {
    if (record.GetValue("SETFID").empty()) return "SETFID can not be null";
  } else {
    return platform::Cp936(u8"请输入正确OPRCOD值 .");
  }
  record["BBKNBR"] = "999";
  record["DELTYP"] = "0";
  record["MAGTYP"] = "14";
  if (!documents::LengthWithin(record.GetValue("FILNAM"), 1, 255)) return "FILNAM error";
  if (!documents::LengthWithin(record.GetValue("FILLEN"), 1, 9)) return "FILLEN error";
  return {};
}

}  // namespace

int AccMgr::GetFileSetId(const QVIniPlus& callerRequest, QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(callerRequest, kFileSection, error)) return -3;
  QVPropertyVector records = callerRequest.GetVecProperty(kFileSection);
  for (QVProperty& record : records) {
    if (QVString fault = CompleteFileRecord(record); !fault.empty()) {
      error = fault;
      return -3;
    }
  }
  QVIniPlus request = callerRequest;
  request.DeleteSection(kFileSection);
  request.AddRecords(kFileSection, records);
  if (!documents::ExchangeDirect(kFileSetMode, "HUSETID", request, response, error)) return -1;
  if (response.GetSectionSize(kContinuationSection) > 0)
    response.DeleteSection(kContinuationSection);
  return 0;
}
