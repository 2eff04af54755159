// The methods of AccMgr that are not served yet: each answers -9 naming itself. A method's own
// file replaces its line here.
#include "sdk/business/accounts/acc_mgr.h"

namespace {

// Sets the error text and returns the code in one step, so a pending method needs only a single
// return statement.
int NotServedYet(const char* method, QVString& error) {
  // The text carries the C++ method name, not the served one: a request for SDKCSFDFBRT reads
  // "Method=QueryReceipts".
  error = QVString("Function is not supported by AccMgr Module. Method=") + method;
  // The same code as for an unserved name; only the text, "Method=" here against "FuncName="
  // there, tells the two cases apart.
  return -9;
}

}  // namespace

int AccMgr::ListAccounts(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("ListAccounts", error); }
int AccMgr::GetAccountInfo(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("GetAccountInfo", error); }
int AccMgr::GetTransactionInfo(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("GetTransactionInfo", error); }
int AccMgr::GetTransactionInfoEx(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("GetTransactionInfoEx", error); }
int AccMgr::QueryBalanceHistory(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryBalanceHistory", error); }
// The name table takes the address of this method, so dropping the line without another definition
// breaks the link. The response stays as the caller passed it.
int AccMgr::GetBbkInfo(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("GetBbkInfo", error); }
int AccMgr::CheckPayeeAccounts(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("CheckPayeeAccounts", error); }
int AccMgr::QueryReceipts(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryReceipts", error); }
int AccMgr::QueryReceiptPdf(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryReceiptPdf", error); }
int AccMgr::QueryReceiptPdfEx(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryReceiptPdfEx", error); }
int AccMgr::GetBalanceStatementPdf(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("GetBalanceStatementPdf", error); }
int AccMgr::QueryPrintInstancePdf(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryPrintInstancePdf", error); }
int AccMgr::QueryPdfInformation(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("QueryPdfInformation", error); }
// The flag is ignored, so SDKCSFDFBRTIMG and SDKCSFDFBRTIMGEX get the same answer.
int AccMgr::QueryReceiptImages(const QVIniPlus&, QVIniPlus&, QVString& error, bool) { return NotServedYet("QueryReceiptImages", error); }
// Serves SDKDCCHMQINPDF and SDKDCCHMQINPDFEX alike, since the flag is not read here either.
int AccMgr::GetTransactionStatementPdf(const QVIniPlus&, QVIniPlus&, QVString& error, bool) { return NotServedYet("GetTransactionStatementPdf", error); }
