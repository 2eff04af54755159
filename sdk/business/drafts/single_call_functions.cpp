// The draft functions that send one transaction of their code with little around it: the release
// (NTECPREL, business code from the request), the account look-up (NTRTVACI, the branch code
// split off the returned accounts) and the discount (NTNETDSC, three fixed fields).
#include "sdk/business/drafts/draft_list_query.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

int CQVDraft::EcpRel(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, "NTECPMODX", error)) return -3;
  const QVString businessCode = request.GetField("NTECPMODX", "BUSCOD", 0);
  if (!ResolveBusinessMode(request, "NTECPMODX", businessCode, error)) return -3;
  return PassThrough(code, request, reply, error, true);
}

int CQVDraft::RtvAci(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, "NTRTVACIX", error)) return -3;
  const int result = PassThrough(code, request, reply, error, true);
  if (result != 0) return result;
  if (reply.GetSectionSize("NTRTVACIZ") > 0) {
    for (QVProperty& record : reply["NTRTVACIZ"]) MoveBranchCode(record, "ACCNBR", "BBKNBR");
  }
  return 0;
}

int CQVDraft::NetDsc(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, "LONETDSCX1", error)) return -3;
  request.PutField("LONETDSCX1", "FMLTRF", "FI88", 0);
  request.PutField("LONETDSCX1", "CRDYON", " ", 0);
  request.PutField("LONETDSCX1", "BUSTYP", "3100", 0);
  const int result = PassThrough(code, request, reply, error, true);
  if (result != 0) return result;
  reply.DeleteSection("LOCRLMNGK6");
  return 0;
}
