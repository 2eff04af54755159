// The factory table of the business managers, in creation order. Each manager's family adds its
// row here, for example {"AccMgr", &NewBusiness<AccMgr>}; the union of the managers' names must
// not hold a name twice.
#include <vector>

#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"
#include "sdk/business/documents/swift_query_mgr.h"
#include "sdk/dispatch/business_registry.h"
#include "sdk/managers/sys_mgr.h"
#include "sdk/managers/trade_mgr.h"

std::span<const BusinessFactory> BusinessFactories() {
  static const std::vector<BusinessFactory> rows{
      {"AccMgr", &NewBusiness<AccMgr>},
      {"SysMgr", &NewBusiness<SysMgr>},
      {"TradeMgr", &NewBusiness<TradeMgr>},
      {"DownByNtfMgr", &NewBusiness<DownByNtfMgr>},
      {"SwiftQueryMgr", &NewBusiness<SwiftQueryMgr>},
  };
  return rows;
}
