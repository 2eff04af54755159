// The receipts of the "AS400" platform found by the receipt query CSFDFBRT, each fetched as a
// document; and SDKCSFDFBRTPDFEX, which stores the PDF of every receipt of both platforms: the
// asynchronous receipts first, then those of the receipt query.
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/business/accounts/receipt_criteria.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/exchange_bound.h"
#include "sdk/hostcall/host_call_wrappers.h"

// Works page by page: one list exchange, then a fetch for each receipt on that page, then the next
// page if the host has more. The first failed receipt ends the whole run, and documents fetched
// before it are not undone. The request is rewritten on each round, so callers pass a working
// copy.
bool AccMgr::DownloadQueriedReceipts(QVIniPlus& request, QVIniPlus& response, QVString& error,
                                     bool pdf) {
  try {
    QVProperty criteria = request.GetProperty(kReceiptCriteriaSection, 0);
    criteria["PRTFLG"] = "1";
    // Kept apart because criteria is overwritten by the host's record after each exchange, while
    // every fetch needs the range first asked for.
    const QVString account = criteria.GetValue("EACNBR");
    const QVString begin = criteria.GetValue("BEGDAT");
    const QVString end = criteria.GetValue("ENDDAT");
    ExchangeBound bound("CSFDFBRT");
    for (;;) {
      acc_mgr::ReplaceWithRecord(request, kReceiptCriteriaSection, criteria);
      legacy::HostLink().Comm(COMM_MODE_NORMAL, "CSFDFBRT", request, response);
      // The host's returned record becomes the criteria of the next round. It, the continuation
      // flag and the receipts must all be read before the response is cleared.
      criteria = response.GetProperty(kReceiptCriteriaSection, 0);
      const bool more = response.GetField(kContinuationSection, kContinuationField, 0) == "Y";
      const QVPropertyVector receipts = response.GetVecProperty("CSRRCFDFZ1");
      response.clear();
      for (const QVProperty& receipt : receipts) {
        QVIniPlus fetch;
        fetch.SetVecProperty("INFO", request.GetVecProperty("INFO"));
        QVProperty record;
        record["ISTNBR"] = receipt.GetValue("ISTNBR");
        record["TRSSEQ"] = receipt.GetValue("TRSSEQ");
        record["PLTFRM"] = "AS400";
        record["EACNUM"] = account;
        record["BEGDAT"] = begin;
        record["ENDDAT"] = end;
        fetch.PutProperty("DCGETPDFY1", record, 0);
        if (!(pdf ? FetchReceiptPdf(fetch, error) : FetchReceiptImages(fetch, error))) {
          // The right side is built before the assignment, so the reason left in error by the
          // fetch ends up after the receipt number.
          error = (pdf ? platform::Cp936(u8"SDKPDF05 回单PDF")
                       : platform::Cp936(u8"SDKIMG06 回单图片")) +
                  receipt.GetValue("ISTNBR") + platform::Cp936(u8"下载失败. ") + error;
          return false;
        }
      }
      if (!more) return true;
      const QVString stop = bound.Continue();
      // Thrown so that the catch below reports it with the same SDKREC07 prefix as a failed
      // exchange.
      if (!stop.empty()) throw TException(stop);
    }
  } catch (const TException& e) {
    error = "SDKREC07 " + e.GetMessage();
    return false;
  }
}

int AccMgr::QueryReceiptPdfEx(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  QVProperty criteria;
  ReceiptCriteriaRules rules;
  rules.limitReceiptCode = true;
  rules.limitSpan = true;
  const int checked = CheckReceiptCriteria(request, rules, criteria, error);
  if (checked != 0) return checked;
  // Same criteria under another section name: CSRRCFDFY0 is taken out and its checked record goes
  // in as AYNCNFQAX1, with PRTTAG set to the "1" or "2" of RRCFLG.
  QVIniPlus asynchronous = request;
  asynchronous.DeleteSection(kReceiptCriteriaSection);
  criteria["PRTTAG"] = criteria.GetValue("RRCFLG");
  asynchronous.PutProperty("AYNCNFQAX1", criteria, 0);
  int result = 0;
  if (!QueryAsyncReceipts(asynchronous, response, error, true)) {
    result = -2;
  } else {
    // Starts again from the caller's request, so the section swap above does not reach the receipt
    // query.
    QVIniPlus queried = request;
    if (!DownloadQueriedReceipts(queried, response, error, true)) result = -2;
  }
  // Runs after a failed download as well; only a failed criteria check returns before it.
  acc_mgr::KeepOnlyInfo(response);
  return result;
}
