// AccMgr: the business manager of accounts and account documents (data type "2"): account lists
// and information, transaction details and histories, balance histories, electronic receipts
// (lists, images, PDF files), statements in PDF form, branch and payee checks, and the attachment
// file sets (their methods live with the documents family, sdk/business/documents/).
//
// Execute picks the method of the name, byte for byte, and returns its result unchanged; an
// unserved name gives -9 "Function is not supported by AccMgr Module. FuncName=<name>". Every
// method takes (request, response, error) and, where it serves two names, a flag that is true for
// the name with the suffix EX or UPD. Results: 0 success; -1 a host call failed; -2 a document
// step failed; -3 a missing section or a rejected field; -4 no user logged in; -5 the call
// frequency refused; -9 unserved name, missing business right or a caught exception.
//
// One object serves every thread; the only members are the image list and count that the receipt
// image query fills while it renders, guarded so that two image queries do not mix their lists.
#pragma once

#include <mutex>

#include "framework/types/qv_property.h"
#include "sdk/dispatch/base_business.h"

class AccMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // Account lists, information and transactions.
  int ListAccounts(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int GetAccountInfo(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int GetTransactionInfo(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int GetTransactionInfoEx(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryBalanceHistory(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int GetBbkInfo(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int CheckPayeeAccounts(const QVIniPlus& request, QVIniPlus& response, QVString& error);

  // Receipts and statements.
  int QueryReceipts(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryReceiptImages(const QVIniPlus& request, QVIniPlus& response, QVString& error,
                         bool extended);
  int QueryReceiptPdf(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryReceiptPdfEx(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int GetBalanceStatementPdf(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int GetTransactionStatementPdf(const QVIniPlus& request, QVIniPlus& response, QVString& error,
                                 bool extended);
  int QueryPrintInstancePdf(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryPdfInformation(const QVIniPlus& request, QVIniPlus& response, QVString& error);

  // One exchange of a document dialogue through TQVCom::Comm (no field check, no frequency
  // limit); reply receives the parsed answer. CommWithDialogue: flag := DALCOD of the reply's
  // first CLTDALCOD record (untouched without one); with "Y" the request is rebuilt from the
  // reply's non-empty sections of the names the request held. CommWithContinuation: a non-blank
  // CTNDTA of the reply's NTQACCTNY sets flag "Y" and replaces the request's NTQACCTNY by the
  // reply's. False with the TException's text in error when the exchange fails.
  bool CommWithDialogue(int mode, QVString code, QVIniPlus& request, QVIniPlus& reply,
                        QVString& flag, QVString& error);
  bool CommWithContinuation(int mode, QVString code, QVIniPlus& request, QVIniPlus& reply,
                            QVString& flag, QVString& error);
  // One print instance's document (DCFDFPRT) written into the receipt folder under fileName:
  // 0 written, -1 host failure, -2 file not written, -3 a bad print-instance number.
  int QueryPrintInstanceFile(QVIniPlus& request, QVString fileName, QVString& error);

  // Asynchronous receipts ("X86" platform) and single receipt documents. QueryAsyncReceipts pages
  // through DCCNFQRY with the criteria of request's AYNCNFQAX1 and stores each receipt's PDF (pdf
  // true) or draws each page's receipts; FetchReceiptPdf and FetchReceiptImages store the document
  // of request's DCGETPDFY1 record (false only when the exchange fails); DrawAsyncReceiptImages
  // renders a page's print descriptions (DCGETTXT). RequestAsyncReceiptImages: 0 with "SDKM199",
  // -2 or -3; the response is reduced to INFO.
  bool QueryAsyncReceipts(QVIniPlus& request, QVIniPlus& response, QVString& error, bool pdf);
  bool FetchReceiptPdf(QVIniPlus& request, QVString& error);
  bool FetchReceiptImages(QVIniPlus& request, QVString& error);
  bool DrawAsyncReceiptImages(QVIniPlus& request, QVProperty istnbrToTrsseq, QVString& error);
  int RequestAsyncReceiptImages(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  // The receipts ("AS400" platform) that the CSFDFBRT dialogue finds over request's CSRRCFDFY0,
  // each fetched as a PDF (pdf true) or as images; false when the query or a fetch fails.
  bool DownloadQueriedReceipts(QVIniPlus& request, QVIniPlus& response, QVString& error, bool pdf);
  // One JPEG per @@PRTINF1 record of printInfo in the receipt folder (receipt_images.h).
  void RenderReceiptImages(const QVIniPlus& request, const QVIniPlus& printInfo,
                           const QVProperty& istnbrToTrsseq, bool largeFonts);
  // Empties the image list and count before an image query renders.
  void ClearReceiptImageList();

  // Attachment file sets (sdk/business/documents/).
  int NewFileSetEx(const QVIniPlus& request, QVIniPlus& response, QVString& error, bool update);
  int UploadFile(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int GetFileSetId(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int NewFileSetContent(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int UpdateFileSetContent(const QVIniPlus& request, QVIniPlus& response, QVString& error);

 private:
  // The receipt images written by the running image query, keyed by the decimal text of their
  // count; guarded by imageMutex_.
  std::mutex imageMutex_;
  QVProperty imageList_;
  int imageCount_ = 0;
};
