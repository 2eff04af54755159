// The factory table of the business managers, in creation order. Each manager's family adds its
// row here, for example {"AccMgr", &NewBusiness<AccMgr>}; the union of the managers' names must
// not hold a name twice.
#include <vector>

#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/business/cash_pool/cash_pool_mgr.h"
#include "sdk/business/bank_bills/bank_bill_mgr.h"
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
      {"PayMgr", &NewBusiness<PayMgr>},
      {"AgentMgr", &NewBusiness<AgentMgr>},
      {"SysMgr", &NewBusiness<SysMgr>},
      {"TradeMgr", &NewBusiness<TradeMgr>},
      {"CashPoolMgr", &NewBusiness<CashPoolMgr>},
      {"CQVDraft", &NewBusiness<CQVDraft>},
      {"CashPoolForeign", &NewBusiness<CashPoolForeign>},
      {"PBankBill", &NewBusiness<PBankBill>},
  };
  // clang-format on
  return rows;
}
