// SDKCSFDFBRTPDF: the electronic receipts of one of the user's accounts as document files. Every
// file record of every exchange of the DCFDFBRT dialogue is written into the receipt folder.
#include "framework/log/framework_log.h"
#include "framework/types/str_util.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/document_files.h"
#include "sdk/business/accounts/receipt_criteria.h"
#include "sdk/hostcall/exchange_bound.h"

namespace {

constexpr int kDocumentMode = 2308;
// Files this large are noted in the log.
constexpr int32_t kLargeFileLength = 130000;

}  // namespace

int AccMgr::QueryReceiptPdf(const QVIniPlus& request, QVIniPlus&, QVString& error) {
  QVProperty criteria;
  ReceiptCriteriaRules rules;
  rules.limitReceiptCode = true;
  rules.limitSpan = true;
  const int checked = CheckReceiptCriteria(request, rules, criteria, error);
  if (checked != 0) return checked;
  criteria["PRTFLG"] = "1";
  criteria["SPLC20"] = "Y";
  QVIniPlus sent = request;
  sent.PutProperty(kReceiptCriteriaSection, criteria, 0);

  ExchangeBound bound("DCFDFBRT");
  QVString flag;
  do {
    flag.clear();
    QVIniPlus reply;
    if (!CommWithDialogue(kDocumentMode, "DCFDFBRT", sent, reply, flag, error)) return -1;
    for (const QVProperty& file : reply.GetVecProperty("CSRRCFDFZ2")) {
      const QVString name = file.GetValue("FILNAM");
      const int32_t length = file.GetValue("FILLEN").ToLong();
      if (length >= kLargeFileLength) {
        LogError("FILNAM: " + name + " ,FILLEN: " + StrUtil::ToString(length));
      }
      if (!acc_mgr::WriteDocumentFile(name, file.GetValue("FILDAT"), error)) return -2;
    }
    if (flag == "Y") {
      error = bound.Continue();
      if (!error.empty()) return -1;
    }
  } while (flag == "Y");
  error = platform::Cp936(u8"回单文件查询成功！");
  return 0;
}
