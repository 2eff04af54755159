/*
 * Binds each served query name to the method that answers it, in one table shared by every
 * CashPoolMgr object. FunctionList and Execute both go through that table, so a name is added or
 * withdrawn in one place.
 */
#include "sdk/business/cash_pool/cash_pool_mgr.h"

const BusinessTable<CashPoolMgr>& CashPoolMgr::Operations() {
  using M = CashPoolMgr;
  // Built on the first call and constant afterwards; C++ lets threads that arrive together build
  // it just once.
  static const BusinessTable<CashPoolMgr> table{
      {.module = "CashPoolMgr"},
      {
          {"SDKNTCACINF", WithoutHostCode<&M::QueryNTCACINF>},
          {"SDKNTCACHST", WithoutHostCode<&M::QueryNTCACHST>},
          {"SDKNTCASTRS", WithoutHostCode<&M::QueryNTCASTRS>},
          {"SDKNTCAMTRS", WithoutHostCode<&M::QueryNTCAMTRS>},
          {"SDKNTCRSPSR", WithoutHostCode<&M::QueryNTCRSPSR>},
          {"SDKNTLIRBLL", WithoutHostCode<&M::QueryNTLIRBLL>},
          {"SDKNTLIRFLL", WithoutHostCode<&M::QueryNTLIRFLL>},
          {"SDKNTCININQ", WithoutHostCode<&M::QueryNTCININQ>},
          {"SDKNTALNHST", WithoutHostCode<&M::QueryNTALNHST>},
          {"SDKNTCCSINQ", WithoutHostCode<&M::QueryNTCCSINQ>},
          {"SDKNTCRSPSL", WithoutHostCode<&M::QueryNTCRSPSL>},
      }};
  return table;
}

QVString CashPoolMgr::FunctionList() const { return Operations().FunctionList(); }

int CashPoolMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                         QVString& error) {
  // The table holds unbound methods, so the object to call them on is handed over here.
  return Operations().Execute(*this, name, request, response, error);
}
