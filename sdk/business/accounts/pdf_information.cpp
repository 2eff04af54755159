// SDKDCPDFINF: one query section of the client's choice passed to the host transaction DCDLGPDF
// beside DCINFNAMX, whose INFQRY names that section; the host's reply is the response.
#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

constexpr char kNameSection[] = "DCINFNAMX";
constexpr int kDocumentMode = 2308;

}  // namespace

int AccMgr::QueryPdfInformation(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  try {
    const QVStringVector names = request.GetSectionNames();
    if (!request.IsSectionExist(kNameSection)) {
      error = platform::Cp936(u8"DCINFNAMX接口为空,请检查!");
      return -3;
    }
    if (names.size() != 3) {
      error = platform::Cp936(u8"接口数量不匹配,请检查! ");
      return -3;
    }
    QVString query;
    for (const QVString& name : names) {
      if (name != kNameSection && name != "INFO") query = name;
    }
    QVProperty header = request.GetProperty(kNameSection, 0);
    if (header.GetValue("INFNAM").empty()) {
      error = platform::Cp936(u8"INFNAM字段不存在或为空,请检查! ");
      return -3;
    }
    header["INFQRY"] = query;
    QVIniPlus sent = request;
    sent.PutProperty(kNameSection, header, 0);
    legacy::HostLink().Comm(kDocumentMode, "DCDLGPDF", sent, response);
    response.DeleteSection(kContinuationSection);
  } catch (const TException& e) {
    // The host's failure is the answer's text; the result stays 0.
    error = e.GetMessage();
  }
  return 0;
}
