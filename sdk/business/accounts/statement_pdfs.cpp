// The balance statement (SDKDCQABINFPDF, transaction DCQABINF with the CLTDALCOD dialogue) and the
// transaction statement (SDKDCCHMQINPDF and SDKDCCHMQINPDFEX, transaction DCCHMQIN paged by
// NTQACCTNY.CTNDTA) as PDF files. Each exchange makes one file: the FILDAT texts of its records
// joined, under the last record's FILNAM; once the host has asked for a further exchange, every
// file of the call is numbered from 0 before its extension.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/common/check_data.h"
#include "framework/text/validators.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/business/accounts/document_files.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/exchange_bound.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr int kDocumentMode = 2308;
constexpr int kMaximumDays = 31;
constexpr char kLowestAmountDefault[] = "0.00";
constexpr char kHighestAmountDefault[] = "9999999999999.99";

using Exchange =
    std::function<bool(QVIniPlus& request, QVIniPlus& reply, QVString& flag, QVString& error)>;

// Account, branch and date range of a statement's criteria; 0, or -3 with the error.
int CheckStatementCriteria(const QVProperty& criteria, QVString& error) {
  const QVString account = criteria.GetValue("ACCNBR");
  if (account.empty() || !IsAccount(account)) {
    error = "SDKAM07";
    return -3;
  }
  const QVString branch = criteria.GetValue("BBKNBR");
  if (branch.empty() || branch.size() > 2) {
    error = platform::Cp936(u8"分行号字段BBKNBR输入有误。");
    return -3;
  }
  try {
    CheckDateSpan(criteria.GetValue("BGNDAT"), criteria.GetValue("ENDDAT"), kMaximumDays);
  } catch (const TException& e) {
    error = e.GetMessage();
    return -3;
  }
  return 0;
}

// Runs the exchanges of one statement and writes a file per exchange; the result of the method
// with its error text (the success text on 0).
int FetchStatementFiles(const QVString& code, QVIniPlus& request, const Exchange& exchange,
                        const QVString& successText, QVString& error) {
  ExchangeBound bound(code);
  bool severalParts = false;
  int part = 0;
  QVString flag;
  do {
    flag.clear();
    QVIniPlus reply;
    if (!exchange(request, reply, flag, error)) return -1;
    if (flag == "Y") severalParts = true;
    std::string name;
    std::string content;
    for (const QVProperty& piece : reply.GetVecProperty("CSRRCFDFZ2")) {
      name = piece.GetValue("FILNAM");
      content += piece.GetValue("FILDAT");
    }
    if (severalParts) name = acc_mgr::NumberedPartName(name, part++);
    if (!acc_mgr::WriteDocumentFile(name, content, error)) return -2;
    if (flag == "Y") {
      error = bound.Continue();
      if (!error.empty()) return -1;
    }
  } while (flag == "Y");
  error = successText;
  return 0;
}

}  // namespace

int AccMgr::GetBalanceStatementPdf(const QVIniPlus& request, QVIniPlus&, QVString& error) {
  if (!CheckInterfaces(request, "NTQABINFY", error)) return -3;
  const QVProperty criteria = request.GetProperty("NTQABINFY", 0);
  const int checked = CheckStatementCriteria(criteria, error);
  if (checked != 0) return checked;
  QVIniPlus sent = request;
  sent.PutProperty("NTQABINFY", criteria, 0);
  const Exchange exchange = [this](QVIniPlus& next, QVIniPlus& reply, QVString& flag,
                                   QVString& text) {
    return CommWithDialogue(kDocumentMode, "DCQABINF", next, reply, flag, text);
  };
  return FetchStatementFiles("DCQABINF", sent, exchange,
                             platform::Cp936(u8"账户余额对账单查询成功！"), error);
}

int AccMgr::GetTransactionStatementPdf(const QVIniPlus& request, QVIniPlus&, QVString& error,
                                       bool extended) {
  if (!CheckInterfaces(request, "NTQACHSTX", error)) return -3;
  QVProperty criteria = request.GetProperty("NTQACHSTX", 0);
  const int checked = CheckStatementCriteria(criteria, error);
  if (checked != 0) return checked;
  if (criteria.GetValue("LOWAMT").Trim().empty()) criteria["LOWAMT"] = kLowestAmountDefault;
  if (criteria.GetValue("HGHAMT").Trim().empty()) criteria["HGHAMT"] = kHighestAmountDefault;
  if (!IsCurrency(criteria["LOWAMT"])) {
    error = "SDK0004";
    return -3;
  }
  if (!IsCurrency(criteria["HGHAMT"])) {
    error = "SDK0005";
    return -3;
  }
  if (legacy::AmountInTenThousandths(criteria["LOWAMT"]) >
      legacy::AmountInTenThousandths(criteria["HGHAMT"])) {
    error = "SDKBP05";
    return -3;
  }
  if (extended) criteria["RSV50Z"] = "E";
  QVIniPlus sent = request;
  QVProperty continuation;
  continuation["CTNDTA"] = "";
  sent.PutProperty("NTQACCTNY", continuation, 0);
  sent.PutProperty("NTQACHSTX", criteria, 0);
  const Exchange exchange = [this](QVIniPlus& next, QVIniPlus& reply, QVString& flag,
                                   QVString& text) {
    return CommWithContinuation(kDocumentMode, "DCCHMQIN", next, reply, flag, text);
  };
  return FetchStatementFiles("DCCHMQIN", sent, exchange, platform::Cp936(u8"明细对账单查询成功"),
                             error);
}
