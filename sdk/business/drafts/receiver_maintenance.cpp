// Draft receiver maintenance (NTRCVADD): OPRCOD "ADD" adds a receiver, "DEL" deletes one. The
// record is completed with the host's date, the customer's corporation number and the receiver's
// account joined to its branch; the reply comes back as the host sent it, without the dialogue
// section CLTDALCOD and without narrowing to the output interfaces.
#include "framework/system/t_base_info.h"
#include "framework/system/t_corp_info.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

int CQVDraft::MaintainReceiver(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                               QVString& error) {
  if (!CheckInterfaces(request, "NTRCVADDX", error)) return -3;
  QVProperty record = request.GetProperty("NTRCVADDX", 0);
  const QVString operation = record["OPRCOD"];
  if (operation != "ADD" && operation != "DEL") {
    error = "SDKBL11";
    return -3;
  }
  record["MNTDAT"] = TBaseInfo().GetServerTime().GetDate();
  record["NTBNBR"] = TCorpInfo().GetCorNbr();
  record["CLTREL"] = "";
  const QVString branch = record["CRTBBK"];
  const QVString account = record["CRTACC"];
  record["CRTACC"] = branch + account;
  request.PutProperty("NTRCVADDX", record, 0);
  error = EasyComm(code, request, reply, true);
  if (!error.empty()) return -1;
  reply.DeleteSection(kContinuationSection);
  return 0;
}
