// The two ways a document transaction asks for another exchange: a dialogue marked by
// CLTDALCOD.DALCOD "Y", and a paged transfer marked by a non-blank NTQACCTNY.CTNDTA. Each helper
// performs one exchange; the calling method loops while the flag is "Y".
#include "framework/bindings/t_qv_com.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

constexpr char kContinuationDataSection[] = "NTQACCTNY";

}  // namespace

bool AccMgr::CommWithDialogue(int mode, QVString code, QVIniPlus& request, QVIniPlus& reply,
                              QVString& flag, QVString& error) {
  try {
    const QVStringVector names = request.GetSectionNames();
    legacy::HostLink().Comm(mode, code, request, reply);
    if (reply.GetSectionSize(kContinuationSection) <= 0) return true;
    flag = reply.GetField(kContinuationSection, kContinuationField, 0);
    if (flag != "Y") return true;
    QVIniPlus next;
    for (const QVString& name : names) {
      if (reply.GetSectionSize(name) > 0) next.SetVecProperty(name, reply.GetVecProperty(name));
    }
    request = std::move(next);
    return true;
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
}

bool AccMgr::CommWithContinuation(int mode, QVString code, QVIniPlus& request, QVIniPlus& reply,
                                  QVString& flag, QVString& error) {
  try {
    legacy::HostLink().Comm(mode, code, request, reply);
    const std::string data = reply.GetField(kContinuationDataSection, "CTNDTA", 0);
    if (StrUtil::Trim(data).empty()) return true;
    flag = "Y";
    request.SetVecProperty(kContinuationDataSection,
                           reply.GetVecProperty(kContinuationDataSection));
    return true;
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
}
