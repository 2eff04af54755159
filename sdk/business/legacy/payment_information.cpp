/*
 * Finds payments in two stages that share nothing but the list passed between them. ListPayments
 * fills gaps in the criteria, checks them and gathers list pages until the host hands back no
 * continuation key. FetchPaymentDetails then takes the REQNBR of each listed record and asks for
 * details in batches, adding readable texts to copies of the reply records. A TException from a
 * check or from the continuation bound passes straight to the caller.
 */
#include "sdk/business/legacy/payment_information.h"

#include <algorithm>
#include <map>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/common/check_data.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/validators.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

constexpr int kPaymentDaySpan = 100;

// Writes into the caller's map, so the completed values are still there after the query. PCKFLG,
// REFKEY, AUTSTR and RTNSTR are set on every call; the remaining fields keep a value the caller
// gave.
void CompleteCriteria(PayRecord& criteria) {
  criteria["PCKFLG"] = "N";
  criteria["REFKEY"] = criteria["YURREF"];
  if (criteria["RTNFLG"].empty()) {
    criteria["AUTSTR"] = "ACKBNKNTEAUTFIN";
    criteria["RTNSTR"] = "SRFDCB";
  } else {
    // A given result flag limits the search to finished requests: RTNFLG "F" yields AUTSTR "FIN"
    // and RTNSTR "F".
    criteria["AUTSTR"] = "FIN";
    criteria["RTNSTR"] = criteria["RTNFLG"];
  }
  if (criteria["BUSCOD"].empty()) criteria["BUSCOD"] = "******";
  if (criteria["MINAMT"].empty()) criteria["MINAMT"] = "0.00";
  if (criteria["MAXAMT"].empty()) criteria["MAXAMT"] = "9999999999999.99";
  if (criteria["OPRLGN"].empty()) criteria["OPRLGN"] = std::string(30, '*');
  if (criteria["DATFLG"].empty()) criteria["DATFLG"] = "A";
}

// Must run after CompleteCriteria, since an empty amount has its default by then. Both amounts are
// tested as currency before they are compared as numbers; equal bounds pass.
void CheckCriteria(PayRecord& criteria) {
  if (!IsCurrency(criteria["MINAMT"])) throw TException("SDK0004");
  if (!IsCurrency(criteria["MAXAMT"])) throw TException("SDK0005");
  if (legacy::AmountInTenThousandths(criteria["MINAMT"]) >
      legacy::AmountInTenThousandths(criteria["MAXAMT"])) {
    throw TException("SDKBP05");
  }
  CheckDateFlag(criteria["DATFLG"]);
  CheckDateSpan(criteria["BGNDAT"], criteria["ENDDAT"], kPaymentDaySpan);
}

void AddDisplayFields(PayRecord& detail, const std::map<std::string, std::string>& companies) {
  TSysProperty& properties = legacy::SysProperties();
  detail["C_BUSCOD"] = properties.GetC_BusCod(detail["BUSCOD"]);
  detail["C_CCYNBR"] = properties.GetC_CcyNbr(detail["CCYNBR"]);
  detail["C_DBTBBK"] = properties.GetC_BbkNbr(detail["DBTBBK"]);
  detail["C_DBTREL"] = legacy::CompanyName(companies, detail["DBTREL"]);
  detail["C_CRTBBK"] = properties.GetC_BbkNbr(detail["CRTBBK"]);
  detail["C_CRTREL"] = legacy::CompanyName(companies, detail["CRTREL"]);
  detail["C_STLCHN"] = properties.GetNewHostParamByKey("NCBUSLVL", detail["STLCHN"]);
  detail["C_REQSTS"] = properties.GetC_ReqSts(detail["REQSTS"]);
  detail["C_RTNFLG"] = properties.GetC_RtnFlg(detail["RTNFLG"]);
  detail["C_GRPBBK"] = properties.GetC_BbkNbr(detail["GRPBBK"]);
}

}  // namespace

void ListPayments(PayRecord& criteria, PayRecordList& list) {
  list.clear();
  CompleteCriteria(criteria);
  CheckCriteria(criteria);
  TIniPlus request;
  request.PutProperty("NTQRYSTLX", criteria, 0);
  legacy::ContinuationBound bound("NTQRYSTL");
  std::string key;
  for (;;) {
    // The first round sends an empty key. Only this field changes between rounds; the criteria
    // stay in the request.
    request.PutField("NTSTLCTNY", "CTNDTA", key, 0);
    TIniPlus reply;
    legacy::HostLink().Comm(kLegacyNormalMode, "NTQRYSTL", request, reply);
    const PayRecordList& page = reply["NTSTLLSTZ"];
    list.insert(list.end(), page.begin(), page.end());
    const std::string next = reply.GetField("NTSTLCTNY", "CTNDTA", 0);
    if (next.empty()) break;
    // Needs the old and the new key together, so it comes before key is overwritten.
    bound.Next(key, next);
    key = next;
  }
}

void FetchPaymentDetails(const PayRecordList& list, PayRecordList& results) {
  results.clear();
  // With 1200 payments the offsets are 0, 500 and 1000, giving requests of 500, 500 and 200
  // records. An empty list makes no host call.
  for (size_t offset = 0; offset < list.size(); offset += kPaymentDetailBatchSize) {
    const size_t end = std::min(list.size(), offset + kPaymentDetailBatchSize);
    TIniPlus request;
    for (size_t k = offset; k < end; ++k) {
      const auto number = list[k].find("REQNBR");
      // A record without REQNBR sends an empty number, which keeps the indexes of the request
      // without gaps; they restart at 0 in each batch.
      request.PutField("NTSTLINFX", "REQNBR", number == list[k].end() ? "" : number->second,
                       static_cast<int>(k - offset));
    }
    TIniPlus reply;
    legacy::HostLink().Comm(kLegacyNormalMode, "NTSTLINF", request, reply);
    const std::map<std::string, std::string> companies = legacy::CompanyTable();
    for (PayRecord detail : reply["NTSTLINFZ"]) {
      AddDisplayFields(detail, companies);
      results.push_back(std::move(detail));
    }
  }
}

void QueryPaymentInfo(PayRecord& criteria, PayRecordList& results) {
  results.clear();
  PayRecordList list;
  ListPayments(criteria, list);
  FetchPaymentDetails(list, results);
}
