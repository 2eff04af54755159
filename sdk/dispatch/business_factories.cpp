// The factory table of the business managers, in creation order. Each manager's family adds its
// row here, for example {"AccMgr", &NewBusiness<AccMgr>}; the union of the managers' names must
// not hold a name twice.
#include <vector>

#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/business/cash_pool/cash_pool_mgr.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"
#include "sdk/business/documents/swift_query_mgr.h"
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/business/payments/agent_mgr.h"
#include "sdk/business/payments/bank_pay.h"
#include "sdk/business/payments/big_amount_transfer.h"
#include "sdk/business/payments/foreign_exchange_remit.h"
#include "sdk/business/payments/group_pay_mgr.h"
#include "sdk/business/payments/pay_mgr.h"
#include "sdk/dispatch/business_registry.h"
#include "sdk/managers/sys_mgr.h"
#include "sdk/managers/trade_mgr.h"

std::span<const BusinessFactory> BusinessFactories() {
  // One row a line, so that each family's row stays its own line.
  // clang-format off
  static const std::vector<BusinessFactory> rows{
      {"AccMgr", &NewBusiness<AccMgr>},
      {"SysMgr", &NewBusiness<SysMgr>},
      {"AgentMgr", &NewBusiness<AgentMgr>},
      {"PayMgr", &NewBusiness<PayMgr>},
      {"TradeMgr", &NewBusiness<TradeMgr>},
      {"DownByNtfMgr", &NewBusiness<DownByNtfMgr>},
      {"CashPoolMgr", &NewBusiness<CashPoolMgr>},
      {"CBankPay", &NewBusiness<CBankPay>},
      {"CQVDraft", &NewBusiness<CQVDraft>},
      {"PBankBill", &NewBusiness<PBankBill>},
      {"FERemit", &NewBusiness<FERemit>},
      {"QVGroupPayMgr", &NewBusiness<QVGroupPayMgr>},
      {"BATransfer", &NewBusiness<BATransfer>},
      {"CashPoolForeign", &NewBusiness<CashPoolForeign>},
      {"SwiftQueryMgr", &NewBusiness<SwiftQueryMgr>},
  };
  // clang-format on
  return rows;
}
