// SDKNTINSQRPPDF: the print instances of one item of an account, listed by the NTINSQRP dialogue,
// each fetched by DCFDFPRT and written into the receipt folder as "<FDFNAM>.pdf", in ascending
// order of their numbers.
#include <map>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/common/check_data.h"
#include "framework/text/validators.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/document_files.h"
#include "sdk/business/accounts/receipt_criteria.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/exchange_bound.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kListingSection[] = "NTINSQRPY";
constexpr char kInstanceSection[] = "NTINSQRPZ";
constexpr char kDocumentSection[] = "CSRRCFDFX2";
// Inclusive: an INSNBR of 6 bytes passes, one of 7 is refused.
constexpr size_t kMaximumItemLength = 6;
constexpr size_t kMaximumInstanceLength = 13;
constexpr int kDocumentMode = 2308;

// Checks the listing criteria before the host is asked; 0 or the result with its error.
int CheckListingCriteria(const QVIniPlus& request, QVProperty& criteria, QVString& error) {
  // Results tell the cause: -9 for a missing business right, -3 for a bad field, and
  // CheckOwnAccount's own result for an account that fails its check.
  if (!UserHasBusiness("N01010")) {
    error = "SDKAM06";
    return -9;
  }
  if (!CheckInterfaces(request, kListingSection, error)) return -3;
  criteria = request.GetProperty(kListingSection, 0);
  const QVString account = criteria.GetValue("EACNBR");
  if (account.empty() || !IsAccount(account)) {
    error = "SDKAM07";
    return -3;
  }
  const int owned = CheckOwnAccount(account, error);
  if (owned != 0) return owned;
  const QVString item = criteria.GetValue("INSNBR");
  if (item.empty() || item.size() > kMaximumItemLength) {
    error = platform::Cp936(u8"字段INSNBR输入错误!");
    return -3;
  }
  try {
    // CheckDate reports a bad date by raising, which is turned into the result and error text that
    // the other checks give.
    CheckDate(criteria.GetValue("TRXDAT"));
  } catch (const TException& e) {
    error = e.GetMessage();
    return -3;
  }
  return 0;
}

// The NTINSQRP dialogue: print-instance number -> file name over every exchange. Raises the
// exchange's TException; returns the bound's text when the host never ends the dialogue.
QVString ListPrintInstances(QVIniPlus& request, QVIniPlus& response,
                            std::map<std::string, std::string>& instances) {
  ExchangeBound bound("NTINSQRP");
  for (;;) {
    // Emptied before each exchange, so at the end the response holds only the last reply; the
    // instances of earlier ones survive in the map.
    response.clear();
    legacy::HostLink().Comm(COMM_MODE_NORMAL, "NTINSQRP", request, response);
    const QVString dialogue = response.GetField(kContinuationSection, kContinuationField, 0);
    for (const QVProperty& instance : response.GetVecProperty(kInstanceSection)) {
      // A number listed again replaces its earlier file name. Keys are ordered as text, which is
      // also numeric order when they have the same length.
      instances[instance.GetValue("FDFNBR")] = instance.GetValue("FDFNAM");
    }
    const QVPropertyVector listing = response.GetVecProperty(kListingSection);
    // The host's returned listing records become the criteria of the next exchange; without them
    // the dialogue could not move on from the first request.
    request.SetVecProperty(kListingSection, listing);
    response.SetVecProperty(kListingSection, listing);
    if (dialogue != "Y") return QVString();
    // Any text from the bound ends the loop, even though the host still answers "Y".
    QVString stop = bound.Continue();
    if (!stop.empty()) return stop;
  }
}

}  // namespace

// Checks the criteria, lists the instances, then fetches and writes them one at a time. The first
// failure stops the run with -2, and files already written stay in the folder.
int AccMgr::QueryPrintInstancePdf(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  QVProperty criteria;
  const int checked = CheckListingCriteria(request, criteria, error);
  if (checked != 0) return checked;
  const QVProperty info = request.GetProperty("INFO", 0);

  std::map<std::string, std::string> instances;
  // A copy, because the dialogue rewrites its request after every exchange.
  QVIniPlus listing = request;
  try {
    error = ListPrintInstances(listing, response, instances);
    if (!error.empty()) return -2;
  } catch (const TException& e) {
    error = e.GetMessage();
    return -2;
  }
  const QVString kind = criteria.GetValue("QRYTYP");
  // Tested after the listing but before any document is fetched.
  if (kind != "00" && kind != "01" && kind != "02") {
    error = platform::Cp936(u8"字段QRYTYP输入错误!");
    return -3;
  }
  QVIniPlus document;
  for (const auto& [number, name] : instances) {
    QVProperty instance;
    instance["EACNBR"] = criteria.GetValue("EACNBR");
    instance["ISTNBR"] = number;
    // The same request object serves every instance; the caller's INFO record goes with each
    // fetch.
    document.PutProperty("INFO", info, 0);
    document.PutProperty(kDocumentSection, instance, 0);
    QVString text;
    // The result decides, not the text, since a successful fetch also fills the text.
    if (QueryPrintInstanceFile(document, name + ".pdf", text) != 0) {
      error = "DCFDFPRT ," + text;
      response.DeleteSection(kInstanceSection);
      response.DeleteSection(kContinuationSection);
      return -2;
    }
  }
  response.DeleteSection(kInstanceSection);
  response.DeleteSection(kContinuationSection);
  // The error parameter carries a success message here, so callers must go by the result 0.
  error = platform::Cp936(u8"查询成功");
  return 0;
}

// Fetches one instance and writes its file. Returns -3 for an empty or overlong number, -1 when
// the host call raises and -2 when the file is not written. The request is changed: its instance
// record gains PRTFLG.
int AccMgr::QueryPrintInstanceFile(QVIniPlus& request, QVString fileName, QVString& error) {
  QVProperty instance = request.GetProperty(kDocumentSection, 0);
  const QVString number = instance.GetValue("ISTNBR");
  if (number.empty()) {
    error = platform::Cp936(u8"打印实例号不能为空。");
    return -3;
  }
  if (number.size() > kMaximumInstanceLength) {
    error = platform::Cp936(u8"打印实例号长度不合法。");
    return -3;
  }
  instance["PRTFLG"] = "1";
  request.PutProperty(kDocumentSection, instance, 0);
  QVIniPlus reply;
  try {
    legacy::HostLink().Comm(kDocumentMode, "DCFDFPRT", request, reply);
  } catch (const TException& e) {
    error = e.GetMessage();
    return -1;
  }
  // FILDAT is passed on as Base64 and decoded during the write; a refused file name also ends
  // here.
  if (!acc_mgr::WriteDocumentFile(fileName, reply.GetField("CSRRCFDFZ2", "FILDAT", 0), error)) {
    return -2;
  }
  error = platform::Cp936(u8"回单文件查询成功！");
  return 0;
}
