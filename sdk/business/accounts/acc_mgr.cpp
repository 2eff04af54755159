/*
 * Binds each served name to a method of AccMgr and answers both public calls from that one table.
 * FunctionList reports the names and Execute runs the bound method, so a name is listed exactly
 * when it can be run. The table is shared by all AccMgr objects and holds no object itself;
 * Execute passes its own in with each call.
 */
#include "sdk/business/accounts/acc_mgr.h"

#include "sdk/dispatch/business_table.h"

namespace {

using A = AccMgr;

// Binds a method that serves two names to one of its flags.
template <typename M>
BusinessRun<AccMgr> WithFlag(M method, bool flag) {
  // Method and flag are captured by value because the callable stays in the table long after this
  // call returns. The unnamed QVString argument is dropped, since these methods do not take it.
  return
      [method, flag](AccMgr& manager, const QVString&, QVIniPlus& request, QVIniPlus& response,
                     QVString& error) { return (manager.*method)(request, response, error, flag); };
}

// The served names in the order of the name list, each with its method.
const BusinessTable<AccMgr>& Operations() {
  // Built once, on the first call; C++ makes that initialization of a local static thread-safe.
  // SDKCSFDFBRTIMG and SDKCSFDFBRTIMGEX both reach QueryReceiptImages, with false and true.
  static const BusinessTable<AccMgr> table{
      {.module = "AccMgr"},
      {
          {"ListAccount", WithoutHostCode<&A::ListAccounts>},
          {"GetAccInfo", WithoutHostCode<&A::GetAccountInfo>},
          {"GetTransInfoEX", WithoutHostCode<&A::GetTransactionInfoEx>},
          {"GetTransInfo", WithoutHostCode<&A::GetTransactionInfo>},
          {"SDKNTQABINF", WithoutHostCode<&A::QueryBalanceHistory>},
          {"GetBbkInfo", WithoutHostCode<&A::GetBbkInfo>},
          {"SDKCSFDFBRT", WithoutHostCode<&A::QueryReceipts>},
          {"SDKCSFDFBRTIMG", WithFlag(&A::QueryReceiptImages, false)},
          {"SDKCSFDFBRTPDF", WithoutHostCode<&A::QueryReceiptPdf>},
          {"SDKCSFDFBRTIMGEX", WithFlag(&A::QueryReceiptImages, true)},
          {"SDKNTDRTACK", WithoutHostCode<&A::CheckPayeeAccounts>},
          {"SDKDCQABINFPDF", WithoutHostCode<&A::GetBalanceStatementPdf>},
          {"SDKDCCHMQINPDF", WithFlag(&A::GetTransactionStatementPdf, false)},
          {"HUNEWSETEX", WithFlag(&A::NewFileSetEx, false)},
          {"HUNEWSETEXUPD", WithFlag(&A::NewFileSetEx, true)},
          {"SDKDCCHMQINPDFEX", WithFlag(&A::GetTransactionStatementPdf, true)},
          {"SDKNTINSQRPPDF", WithoutHostCode<&A::QueryPrintInstancePdf>},
          {"SDKDCPDFINF", WithoutHostCode<&A::QueryPdfInformation>},
          {"SDKQVBFLUPD", WithoutHostCode<&A::UploadFile>},
          {"SDKHUSETID", WithoutHostCode<&A::GetFileSetId>},
          {"SDKHUNEWCON", WithoutHostCode<&A::NewFileSetContent>},
          {"SDKHUUPDCON", WithoutHostCode<&A::UpdateFileSetContent>},
          {"SDKCSFDFBRTPDFEX", WithoutHostCode<&A::QueryReceiptPdfEx>},
      }};
  return table;
}

}  // namespace

QVString AccMgr::FunctionList() const { return Operations().FunctionList(); }

int AccMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                    QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}
