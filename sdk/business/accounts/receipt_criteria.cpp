/*
 * Validates receipt criteria in a fixed order and stops at the first failure, with the result code
 * returned and its text left in error. The checks that need only the record's account come before
 * the account list is fetched. Exceptions raised by the list query or by the date and amount
 * checks are caught here and become -9 or -3.
 */
#include "sdk/business/accounts/receipt_criteria.h"

#include "framework/common/check_data.h"
#include "framework/common/common_helpers.h"
#include "framework/text/validators.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/legacy/accounts.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kReceiptBusiness[] = "N01010";
constexpr size_t kMaximumReceiptCodeLength = 8;
constexpr int kMaximumDays = 31;

// Dates and amounts; raises the check's TException, or returns false for reversed amounts.
bool DatesAndAmountsPass(QVProperty& record, bool limitSpan) {
  if (limitSpan) {
    CheckDateSpan(record["BEGDAT"], record["ENDDAT"], kMaximumDays);
  } else {
    CheckDateOrder(record["BEGDAT"], record["ENDDAT"]);
  }
  const QVString lowest = record["BEGAMT"];
  const QVString highest = record["ENDAMT"];
  if (!lowest.empty()) CheckAmount(lowest);
  if (!highest.empty()) CheckAmount(highest);
  // An empty bound leaves that side open, and equal bounds pass: 100.00 to 100.00 is accepted,
  // 100.01 to 100.00 is not. The amounts are converted first because as text "9.00" would sort
  // after "10.00".
  return lowest.empty() || highest.empty() ||
         legacy::AmountInTenThousandths(lowest) <= legacy::AmountInTenThousandths(highest);
}

}  // namespace

int CheckOwnAccount(const QVString& account, QVString& error) {
  QVPropertyVector accounts;
  try {
    QueryAccountList(accounts);
  } catch (const TException& e) {
    error = LocalizeMessage("SDKAM08", false) + e.GetMessage();
    return -9;
  }
  if (accounts.Find("ACCNBR", account, 0, true) < 0) {
    error = "SDKAM06";
    return -9;
  }
  return 0;
}

int CheckReceiptCriteria(const QVIniPlus& request, const ReceiptCriteriaRules& rules,
                         QVProperty& record, QVString& error) {
  if (!UserHasBusiness(kReceiptBusiness)) {
    error = "SDKAM06";
    return -9;
  }
  if (!CheckInterfaces(request, kReceiptCriteriaSection, error)) return -3;
  // Replaces whatever the caller's record held, so fields such as PRTFLG have to be added after
  // this call.
  record = request.GetProperty(kReceiptCriteriaSection, 0);
  const QVString account = record["EACNBR"];
  if (account.empty() || !IsAccount(account)) {
    error = "SDKAM07";
    return -3;
  }
  // The record is already filled, so the caller can read EACNBR, but ownership, dates, amounts and
  // flag are still unchecked.
  if (rules.stopAfterAccountForm) return 0;
  if (rules.limitReceiptCode && record["RRCCOD"].size() > kMaximumReceiptCodeLength) {
    error = platform::Cp936(u8"RRCCOD字段长度不合法！");
    return -3;
  }
  if (rules.requireOwnAccount) {
    const int owned = CheckOwnAccount(account, error);
    if (owned != 0) return owned;
  }
  try {
    if (!DatesAndAmountsPass(record, rules.limitSpan)) {
      error = "SDKBP05";
      return -3;
    }
  } catch (const TException& e) {
    error = e.GetMessage();
    return -3;
  }
  // A missing flag reads as empty and is refused too.
  const QVString flag = record["RRCFLG"];
  if (flag != "1" && flag != "2") {
    error = "SDKAM04";
    return -3;
  }
  return 0;
}
