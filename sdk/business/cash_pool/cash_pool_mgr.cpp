#include "sdk/business/cash_pool/cash_pool_mgr.h"

#include <string_view>

struct CashPoolMgr::Dispatch {
  std::string_view name;
  int (CashPoolMgr::*method)(QVIniPlus&, QVIniPlus&, QVString&);
};

// The served names in the order of the name list, each with its method.
const CashPoolMgr::Dispatch* CashPoolMgr::DispatchTable(size_t& count) {
  static constexpr Dispatch kTable[] = {
      {"SDKNTCACINF", &CashPoolMgr::QueryNTCACINF}, {"SDKNTCACHST", &CashPoolMgr::QueryNTCACHST},
      {"SDKNTCASTRS", &CashPoolMgr::QueryNTCASTRS}, {"SDKNTCAMTRS", &CashPoolMgr::QueryNTCAMTRS},
      {"SDKNTCRSPSR", &CashPoolMgr::QueryNTCRSPSR}, {"SDKNTLIRBLL", &CashPoolMgr::QueryNTLIRBLL},
      {"SDKNTLIRFLL", &CashPoolMgr::QueryNTLIRFLL}, {"SDKNTCININQ", &CashPoolMgr::QueryNTCININQ},
      {"SDKNTALNHST", &CashPoolMgr::QueryNTALNHST}, {"SDKNTCCSINQ", &CashPoolMgr::QueryNTCCSINQ},
      {"SDKNTCRSPSL", &CashPoolMgr::QueryNTCRSPSL},
  };
  count = std::size(kTable);
  return kTable;
}

QVString CashPoolMgr::FunctionList() const {
  size_t count = 0;
  const Dispatch* table = DispatchTable(count);
  QVString list;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += kFunctionListSeparator;
    list += std::string(table[i].name);
  }
  return list;
}

int CashPoolMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                         QVString& error) {
  size_t count = 0;
  const Dispatch* table = DispatchTable(count);
  for (size_t i = 0; i < count; ++i) {
    if (table[i].name != std::string_view(name)) continue;
    QVIniPlus sent = request;
    return (this->*table[i].method)(sent, response, error);
  }
  error = "Function is not supported by CashPoolMgr Module. FuncName=" + name;
  return -9;
}
