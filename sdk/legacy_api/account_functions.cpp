/*
 * Answers the C interface's account queries: account record, transaction history, authorised modes
 * and account lists. A worker in the unnamed namespace parses the argument text into a record,
 * asks the legacy services and returns the result as text. The exported functions hand that worker
 * to the shared skeleton, which runs it only when no published definition answers instead.
 * GetAccInfoImpl and GetTransInfoImpl take separate texts, pack them into one record text and go
 * through the A form, so its check, road and stamp apply to them as well. No state of its own is
 * kept between calls.
 */
#include "sdk/legacy_api/account_functions.h"

#include "framework/system/t_sys_property.h"
#include "framework/system/t_user_info.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/shared_constants.h"
#include "sdk/business/legacy/accounts.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/business/legacy/transactions.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/legacy_api/legacy_road.h"
#include "sdk/legacy_api/legacy_texts.h"
#include "sdk/module/api_text.h"

namespace {

constexpr LegacyRoad kAccInfo{"GetAccInfo", FREQ_QUERY};
constexpr LegacyRoad kTransInfo{"GetTransInfo", FREQ_QUERY};
constexpr LegacyRoad kListMode{"ListMode", FREQ_QUERY};
constexpr LegacyRoad kListAccount{"ListAccount", FREQ_QUERY};
// The new-buffer form has its own definition name, so its definition is looked up apart from the
// one for ListAccount.
constexpr LegacyRoad kListAccountA{"ListAccountA", FREQ_QUERY};
constexpr char kAllAccountsBusiness[] = "N01010";

// BBKNBR, or the number of the branch named by C_BBKNBR when BBKNBR is empty.
void ResolveBranch(QVProperty& query) {
  // A BBKNBR sent by the caller wins and C_BBKNBR is then ignored. The number found is written
  // back into query, so later reads of BBKNBR see it.
  if (query.GetValue("BBKNBR").empty()) {
    query["BBKNBR"] = legacy::SysProperties().GetBbkNbr(query.GetValue("C_BBKNBR"));
  }
}

QVString AccountInfo(const char* arguments) {
  QVProperty query(Text(arguments));
  ResolveBranch(query);
  QVProperty record;
  QueryAccountInfo(record, query.GetValue("BBKNBR"), query.GetValue("ACCNBR"));
  legacy::FilterByFinanceFormat(record, "ACCINFO");
  return RecordText(record);
}

// Joins two queries by position: the history supplies the keys for the supplement query, then its
// fields are laid over the supplements. The result has one record for each supplement returned,
// not for each history record.
QVString TransactionsWithSupplements(const char* arguments) {
  QVProperty query(Text(arguments));
  ResolveBranch(query);
  // Set after the caller's text is parsed, so it replaces any APDFLG the caller sent.
  query["APDFLG"] = "Y";
  QVPropertyVector history;
  QueryTransactionHistory(query, history, true);
  // The empty check is needed because erasing begin() of an empty vector is undefined. The removal
  // must precede the loop below: from summary, t1, t2 the criteria become t1, t2, and index 0 then
  // means t1 in both lists.
  if (!history.empty()) history.erase(history.begin());  // the summary record
  QVPropertyVector criteria;
  for (const QVProperty& transaction : history) {
    QVProperty item;
    item["BBKNBR"] = query.GetValue("BBKNBR");
    item["ETYDAT"] = transaction.GetValue("ETYDAT");
    item["REFNBR"] = transaction.GetValue("REFNBR");
    item["NAREXT"] = transaction.GetValue("NAREXT");
    item["APDFLG"] = "Y";
    criteria.push_back(item);
  }
  QVPropertyVector supplements;
  QueryTransactionSupplements(criteria, supplements);
  for (size_t i = 0; i < supplements.size(); ++i) {
    // The pairing is by index alone, so it holds only while the supplements come back in the order
    // of the criteria. Supplements beyond the history's end keep just their own fields.
    if (i < history.size()) {
      for (const auto& [field, value] : history[i]) {
        // A filled history field replaces the supplement's, an empty one leaves it: history NAREXT
        // "" over supplement NAREXT "rent" stays "rent", while history REFNBR "R1" overwrites
        // whatever was there.
        if (!value.empty()) supplements[i][field] = value;
      }
    }
    // Runs after the merge, so a YURREF from either query stands and CHKNBR only fills the gap.
    if (supplements[i].GetValue("YURREF").empty()) {
      supplements[i]["YURREF"] = supplements[i].GetValue("CHKNBR");
    }
  }
  return TableText(supplements);
}

QVString AuthorisedModes(const char* arguments) {
  const QVProperty query(Text(arguments));
  QVPropertyVector modes;
  TUserInfo().GetVpAuty(modes);
  QVPropertyVector result;
  for (const QVProperty& mode : modes) {
    if (mode.GetValue("BUSCOD") == query.GetValue("BUSCOD") &&
        mode.GetValue("OPRSTP") == "BUSOPR") {
      // A fresh row keeps the mode's other fields out of the caller's result.
      QVProperty row;
      row["BUSMOD"] = mode.GetValue("BUSMOD");
      row["MODALS"] = mode.GetValue("MODALS");
      result.push_back(row);
    }
  }
  return TableText(result);
}

QVString Accounts(const char* arguments) {
  const QVProperty query(Text(arguments));
  const QVString business = query.GetValue("BUSCOD");
  QVPropertyVector accounts;
  // BUSMOD matters only in the other branch; with no BUSCOD or with N01010 it is ignored.
  if (business.empty() || business == kAllAccountsBusiness) {
    QueryAccountList(accounts);
  } else {
    QueryPayableAccounts(business, query.GetValue("BUSMOD"), accounts);
  }
  for (QVProperty& account : accounts) legacy::FilterByFinanceFormat(account, "ACCLIST");
  return TableText(accounts);
}

}  // namespace

int GetAccInfoAImpl(const char* arguments, char** result, int* length, char* message) {
  // The record text travels as the detail here and the summary is null, unlike the other functions
  // of this file, which pass it as the summary. A published definition therefore receives an empty
  // summary.
  return RunIntoNewBuffer(kAccInfo, nullptr, arguments, result, length, message,
                          [&] { return AccountInfo(arguments); });
}

int GetAccInfoImpl(const char* branchName, const char* account, char* array, int* length,
                   char* message) {
  // Checked here because CopyIntoCallerArray passes its own pointers on, so the check inside
  // GetAccInfoAImpl would not notice a null from the caller.
  if (!HasResultPointers(array, length, "GetAccInfo", message)) return -9;
  // This outer guard is for the packing and for the copy into the array, which raises on a text
  // that is too long; both happen outside the guard of GetAccInfoAImpl.
  return GuardedLegacyBody(message, [&] {
    QVProperty record;
    // Only the branch name is set, so ResolveBranch finds BBKNBR empty and looks the number up.
    record["C_BBKNBR"] = Text(branchName);
    record["ACCNBR"] = Text(account);
    const QVString arguments = RecordText(record);
    return CopyIntoCallerArray(
        [&](char** result, int* written) {
          return GetAccInfoAImpl(arguments.c_str(), result, written, message);
        },
        array, length);
  });
}

int GetTransInfoAImpl(const char* arguments, char** result, int* length, char* message) {
  return RunIntoNewBuffer(kTransInfo, arguments, nullptr, result, length, message,
                          [&] { return TransactionsWithSupplements(arguments); });
}

int GetTransInfoImpl(const char* branchName, const char* account, const char* beginDate,
                     const char* endDate, char** result, int* length, char* message) {
  return GuardedLegacyBody(message, [&] {
    QVProperty record;
    record["C_BBKNBR"] = Text(branchName);
    record["ACCNBR"] = Text(account);
    record["BGNDAT"] = Text(beginDate);
    record["ENDDAT"] = Text(endDate);
    // The temporary record text lives until the call returns, which is long enough because the
    // result is a separate buffer. Null result pointers are refused inside the call.
    return GetTransInfoAImpl(RecordText(record).c_str(), result, length, message);
  });
}

int ListModeImpl(const char* arguments, char* array, int* length, char* message) {
  return RunIntoCallerArray(kListMode, arguments, nullptr, array, length, message,
                            [&] { return AuthorisedModes(arguments); });
}

int ListAccountImpl(const char* arguments, char* array, int* length, char* message) {
  return RunIntoCallerArray(kListAccount, arguments, nullptr, array, length, message,
                            [&] { return Accounts(arguments); });
}

int ListAccountAImpl(const char* arguments, char** result, int* length, char* message) {
  return RunIntoNewBuffer(kListAccountA, arguments, nullptr, result, length, message,
                          [&] { return Accounts(arguments); });
}
