// The asynchronous receipts of the "X86" platform: the DCCNFQRY confirmation query pages through
// the receipts that match the criteria, 20 a page; each receipt's PDF is fetched (DCGETPDF), or
// each page's print descriptions (DCGETTXT) are drawn as images. The fetches of single receipt
// documents (DCGETPDF, DCGETIMG) serve the receipt download through the receipt query too.
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/acc_mgr_sections.h"
#include "sdk/business/accounts/document_files.h"
#include "sdk/business/accounts/receipt_criteria.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/exchange_bound.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr int kDocumentMode = 2308;
constexpr char kCriteriaSection[] = "AYNCNFQAX1";
constexpr char kPagingSection[] = "AYNCNFQAY1";
constexpr char kFoundSection[] = "AYNCNFQAZ1";
constexpr char kFetchSection[] = "DCGETPDFY1";
constexpr char kDocumentSection[] = "DCRECDTAZ1";
// Documents this large are never written.
constexpr int32_t kMaximumDocumentLength = 500000;

// EACNUM_BEGDAT_ENDDAT_ISTNBR_TRSSEQ of a fetch record.
std::string DocumentBaseName(const QVProperty& fetch) {
  return fetch.GetValue("EACNUM") + "_" + fetch.GetValue("BEGDAT") + "_" +
         fetch.GetValue("ENDDAT") + "_" + fetch.GetValue("ISTNBR") + "_" + fetch.GetValue("TRSSEQ");
}

// Writes one returned document unless it is declared too large; a file that cannot be written
// leaves its message in error. False when the write failed.
bool StoreDocument(const QVProperty& document, const std::string& name, QVString& error) {
  // A skipped document counts as success, so a loop over several goes on to the next: FILLEN
  // 499999 is written, 500000 is passed over.
  if (document.GetValue("FILLEN").ToLong() >= kMaximumDocumentLength) return true;
  return acc_mgr::WriteDocumentFile(name, document.GetValue("FILDAT"), error, true);
}

// The exchange of one fetch; the stores run on its reply. False with the fetch's message when
// the exchange raised.
template <typename Store>
bool FetchDocument(const char* code, QVIniPlus& request, QVString& error, Store store) {
  // The store runs inside the try as well, so a TException it raises is reported like a failed
  // exchange.
  try {
    QVIniPlus reply;
    legacy::HostLink().Comm(kDocumentMode, code, request, reply);
    // Only the first fetch record names the files, so a request should carry one receipt.
    store(request.GetProperty(kFetchSection, 0), reply.GetVecProperty(kDocumentSection));
    return true;
  } catch (const TException& e) {
    error = platform::Cp936(u8"获取回单数据失败. ") + e.GetMessage();
    return false;
  }
}

// The PDF fetch packet of one found receipt: every section of the request but the paging one.
QVIniPlus PdfFetchPacket(const QVIniPlus& request, const QVProperty& criteria,
                         const QVProperty& receipt) {
  // Works on a copy, so the paging section stays in the caller's request for the next DCCNFQRY
  // exchange.
  QVIniPlus fetch = request;
  fetch.DeleteSection(kPagingSection);
  QVProperty record;
  record["ISTNBR"] = receipt.GetValue("ISTNBR");
  record["PLTFRM"] = "X86";
  // The found receipt calls the account EACNBR, while the fetch record calls it EACNUM.
  record["EACNUM"] = receipt.GetValue("EACNBR");
  record["TRSSEQ"] = receipt.GetValue("TRSSEQ");
  record["ISSEAL"] = "Y";
  record["ISSIGN"] = "Y";
  record["USETPL"] = "Y";
  // The dates come from the query criteria, not the receipt; DocumentBaseName later reads them
  // back from this record for the file name.
  record["BEGDAT"] = criteria.GetValue("BEGDAT");
  record["ENDDAT"] = criteria.GetValue("ENDDAT");
  record["REGDAT"] = receipt.GetValue("REGDAT");
  acc_mgr::ReplaceWithRecord(fetch, kFetchSection, record);
  return fetch;
}

}  // namespace

// The result tells only whether the exchange worked. A file that could not be written still gives
// true, with its message in error.
bool AccMgr::FetchReceiptPdf(QVIniPlus& request, QVString& error) {
  return FetchDocument("DCGETPDF", request, error,
                       [&error](const QVProperty& fetch, const QVPropertyVector& documents) {
                         // A reply without documents writes nothing, yet the fetch still counts as
                         // done.
                         if (documents.empty()) return;
                         StoreDocument(documents[0], DocumentBaseName(fetch) + ".pdf", error);
                       });
}

bool AccMgr::FetchReceiptImages(QVIniPlus& request, QVString& error) {
  return FetchDocument("DCGETIMG", request, error,
                       [&error](const QVProperty& fetch, const QVPropertyVector& documents) {
                         const std::string base = DocumentBaseName(fetch);
                         for (const QVProperty& document : documents) {
                           // A single document takes the plain base name; with two or more, FILNAM
                           // is appended to keep their names apart.
                           const std::string name =
                               documents.size() == 1
                                   ? base + ".jpg"
                                   : base + "_" + document.GetValue("FILNAM") + ".jpg";
                           // The first failed write ends the loop and leaves the remaining
                           // documents unwritten, but FetchReceiptImages still returns true.
                           if (!StoreDocument(document, name, error)) return;
                         }
                       });
}

bool AccMgr::DrawAsyncReceiptImages(QVIniPlus& request, QVProperty istnbrToTrsseq,
                                    QVString& error) {
  try {
    QVIniPlus reply;
    legacy::HostLink().Comm(kDocumentMode, "DCGETTXT", request, reply);
    const QVPropertyVector receipts = request.GetVecProperty(kFetchSection);
    QVPropertyVector descriptions = reply.GetVecProperty("@@PRTINF1");
    // Descriptions are matched to receipts by position alone, so unequal counts make every pairing
    // doubtful. With 20 receipts and 19 descriptions nothing is drawn.
    if (receipts.size() != descriptions.size()) {
      error = platform::Cp936(u8"DCIMG01 数据不匹配");
      return false;
    }
    for (size_t i = 0; i < receipts.size(); ++i) {
      // Puts the receipt number into the description, so that rendering can relate it to the keys
      // of istnbrToTrsseq.
      descriptions[i]["ISTNBR"] = receipts[i].GetValue("ISTNBR");
    }
    // The changed records are a copy and must be put back before rendering. The check avoids
    // creating an empty section when the reply had none.
    if (reply.IsSectionExist("@@PRTINF1")) reply.SetVecProperty("@@PRTINF1", descriptions);
    RenderReceiptImages(request, reply, istnbrToTrsseq, true);
    return true;
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
}

// Each page is fully stored or drawn before the next is requested. A failure stops the query at
// once, and files written until then stay in place.
bool AccMgr::QueryAsyncReceipts(QVIniPlus& request, QVIniPlus& response, QVString& error,
                                bool pdf) {
  try {
    const QVProperty criteria = request.GetProperty(kCriteriaSection, 0);
    QVProperty paging;
    // F goes with the first exchange and N with each later one. For 45 receipts at 20 a page that
    // makes F, N, N with 20, 20 and 5 receipts.
    paging["OPRTYP"] = "F";
    paging["PAGCNT"] = "20";
    request.PutProperty(kPagingSection, paging, 0);
    ExchangeBound bound("DCCNFQRY");
    bool more = true;
    while (more) {
      legacy::HostLink().Comm(kDocumentMode, "DCCNFQRY", request, response);
      paging = response.GetProperty(kPagingSection, 0);
      // The host's own paging record goes back with only OPRTYP changed, so whatever position it
      // holds reaches the next exchange.
      paging["OPRTYP"] = "N";
      const QVPropertyVector receipts = response.GetVecProperty(kFoundSection);
      // Paging and receipts were copied out above, so clearing loses nothing the loop needs and
      // keeps one page's records out of the next reply.
      response.clear();
      more = paging.GetValue("DALTAG") == "Y";
      acc_mgr::ReplaceWithRecord(request, kPagingSection, paging);

      // Both start empty for each page, because record indexes restart at 0 and
      // DrawAsyncReceiptImages needs the counts of one page to match.
      QVProperty istnbrToTrsseq;
      QVIniPlus page;
      for (size_t i = 0; i < receipts.size(); ++i) {
        const QVProperty& receipt = receipts[i];
        if (pdf) {
          QVIniPlus fetch = PdfFetchPacket(request, criteria, receipt);
          if (!FetchReceiptPdf(fetch, error)) {
            // The right side is evaluated before the assignment, so the fetch's own message
            // survives at the end of the new text.
            error = platform::Cp936(u8"SDKPDF03 回单PDF") + receipt.GetValue("ISTNBR") +
                    platform::Cp936(u8"下载失败. ") + error;
            return false;
          }
          continue;
        }
        istnbrToTrsseq[receipt.GetValue("ISTNBR")] = receipt.GetValue("TRSSEQ");
        const int index = static_cast<int>(i);
        page.PutField(kFetchSection, "ISTNBR", receipt.GetValue("ISTNBR"), index);
        page.PutField(kFetchSection, "PLTFRM", "X86", index);
        page.PutField(kFetchSection, "EACNUM", receipt.GetValue("EACNBR"), index);
        page.PutField(kFetchSection, "REGDAT", receipt.GetValue("REGDAT"), index);
      }
      // A page without receipts sends no DCGETTXT request; paging still goes on if DALTAG is Y.
      if (!pdf && !receipts.empty()) {
        // The page packet is built from nothing, so the account and dates of the criteria are
        // added for the renderer, which receives this packet as its request.
        QVProperty names;
        names["EACNBR"] = criteria.GetValue("EACNBR");
        names["BEGDAT"] = criteria.GetValue("BEGDAT");
        names["ENDDAT"] = criteria.GetValue("ENDDAT");
        page.PutProperty(kReceiptCriteriaSection, names, 0);
        if (!DrawAsyncReceiptImages(page, istnbrToTrsseq, error)) {
          error = platform::Cp936(u8"SDKIMG03 X86回单图片下载失败. ") + error;
          return false;
        }
      }
      // The bound is asked only when another page is due, so a finished query is never refused.
      // Its text leaves through the catch below.
      if (more) {
        const QVString stop = bound.Continue();
        if (!stop.empty()) throw TException(stop);
      }
    }
    return true;
  } catch (const TException& e) {
    // Reached by a failed DCCNFQRY exchange or the bound, for images as well as PDFs. Fetch and
    // drawing failures return earlier with their own codes.
    error = "SDKPDF04 " + e.GetMessage();
    return false;
  }
}

int AccMgr::RequestAsyncReceiptImages(const QVIniPlus& request, QVIniPlus& response,
                                      QVString& error) {
  if (!CheckInterfaces(request, kReceiptCriteriaSection, error)) return -3;
  QVProperty criteria = request.GetProperty(kReceiptCriteriaSection, 0);
  // The caller's request is const, while QueryAsyncReceipts rewrites the paging section of the
  // packet it gets, so it works on this copy.
  QVIniPlus query = request;
  query.DeleteSection(kReceiptCriteriaSection);
  // The confirmation query gets the caller's RRCFLG value under the name PRTTAG; the other
  // criteria fields pass unchanged.
  criteria["PRTTAG"] = criteria.GetValue("RRCFLG");
  query.PutProperty(kCriteriaSection, criteria, 0);
  const bool done = QueryAsyncReceipts(query, response, error, false);
  // Runs before the result is checked, so a failed query leaves no partial page in the response
  // either.
  acc_mgr::KeepOnlyInfo(response);
  if (!done) return -2;
  // Success also sets error, replacing any message a page left there; callers must judge by the
  // result 0, not by an empty error.
  error = "SDKM199";
  return 0;
}
