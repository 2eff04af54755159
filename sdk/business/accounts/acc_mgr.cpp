#include "sdk/business/accounts/acc_mgr.h"

#include <array>
#include <functional>
#include <string_view>

namespace {

using Method = std::function<int(AccMgr&, const QVIniPlus&, QVIniPlus&, QVString&)>;

struct Dispatch {
  std::string_view name;
  Method method;
};

// Binds a method that serves two names to one of its flags.
template <typename M>
Method WithFlag(M method, bool flag) {
  return
      [method, flag](AccMgr& manager, const QVIniPlus& request, QVIniPlus& response,
                     QVString& error) { return (manager.*method)(request, response, error, flag); };
}

// The served names in the order of the name list, each with its method.
const std::array<Dispatch, 23>& DispatchTable() {
  static const std::array<Dispatch, 23> table{{
      {"ListAccount", &AccMgr::ListAccounts},
      {"GetAccInfo", &AccMgr::GetAccountInfo},
      {"GetTransInfoEX", &AccMgr::GetTransactionInfoEx},
      {"GetTransInfo", &AccMgr::GetTransactionInfo},
      {"SDKNTQABINF", &AccMgr::QueryBalanceHistory},
      {"GetBbkInfo", &AccMgr::GetBbkInfo},
      {"SDKCSFDFBRT", &AccMgr::QueryReceipts},
      {"SDKCSFDFBRTIMG", WithFlag(&AccMgr::QueryReceiptImages, false)},
      {"SDKCSFDFBRTPDF", &AccMgr::QueryReceiptPdf},
      {"SDKCSFDFBRTIMGEX", WithFlag(&AccMgr::QueryReceiptImages, true)},
      {"SDKNTDRTACK", &AccMgr::CheckPayeeAccounts},
      {"SDKDCQABINFPDF", &AccMgr::GetBalanceStatementPdf},
      {"SDKDCCHMQINPDF", WithFlag(&AccMgr::GetTransactionStatementPdf, false)},
      {"HUNEWSETEX", WithFlag(&AccMgr::NewFileSetEx, false)},
      {"HUNEWSETEXUPD", WithFlag(&AccMgr::NewFileSetEx, true)},
      {"SDKDCCHMQINPDFEX", WithFlag(&AccMgr::GetTransactionStatementPdf, true)},
      {"SDKNTINSQRPPDF", &AccMgr::QueryPrintInstancePdf},
      {"SDKDCPDFINF", &AccMgr::QueryPdfInformation},
      {"SDKQVBFLUPD", &AccMgr::UploadFile},
      {"SDKHUSETID", &AccMgr::GetFileSetId},
      {"SDKHUNEWCON", &AccMgr::NewFileSetContent},
      {"SDKHUUPDCON", &AccMgr::UpdateFileSetContent},
      {"SDKCSFDFBRTPDFEX", &AccMgr::QueryReceiptPdfEx},
  }};
  return table;
}

}  // namespace

QVString AccMgr::FunctionList() const {
  QVString list;
  for (const Dispatch& row : DispatchTable()) {
    if (!list.empty()) list += kFunctionListSeparator;
    list += std::string(row.name);
  }
  return list;
}

int AccMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                    QVString& error) {
  for (const Dispatch& row : DispatchTable()) {
    if (row.name == std::string_view(name)) return row.method(*this, request, response, error);
  }
  error = "Function is not supported by AccMgr Module. FuncName=" + name;
  return -9;
}
