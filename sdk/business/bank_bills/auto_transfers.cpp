// The automatic transfer query over a date range and an amount range, paged on CTNKEY.
#include <cstdint>

#include "framework/common/check_data.h"
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/bank_bills/bill_checks.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kSection[] = "NTATOTRSY";
constexpr char kLowestAmount[] = "0.00";
constexpr char kHighestAmount[] = "9999999999999.99";

// An amount that passed CheckAmount (a sign, at most 13 integer digits, at most 2 decimals) in
// hundredths, exactly.
int64_t Hundredths(const QVString& amount) {
  size_t at = 0;
  bool negative = false;
  if (at < amount.size() && (amount[at] == '+' || amount[at] == '-'))
    negative = amount[at++] == '-';
  int64_t value = 0;
  for (; at < amount.size() && amount[at] != '.'; ++at) value = value * 10 + (amount[at] - '0');
  int decimals = 0;
  if (at < amount.size()) ++at;  // the point
  for (; at < amount.size() && decimals < 2; ++at, ++decimals) {
    value = value * 10 + (amount[at] - '0');
  }
  for (; decimals < 2; ++decimals) value *= 10;
  return negative ? -value : value;
}

}  // namespace

int PBankBill::QueryAutoTransfers(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                  QVString& error) {
  if (!CheckInterfaces(request, kSection, error)) return -3;
  QVProperty record = request.GetProperty(kSection, 0);
  if (record["MINAMT"].Trim().empty()) record["MINAMT"] = kLowestAmount;
  if (record["MAXAMT"].Trim().empty()) record["MAXAMT"] = kHighestAmount;
  const bool valid = bank_bills::Passes(
      [&] {
        const QVString begin = record["BGNDAT"];
        CheckDateSpan(begin, record["ENDDAT"], bank_bills::kQueryDateSpanDays);
        CheckAmount(record["MINAMT"]);
        CheckAmount(record["MAXAMT"]);
      },
      error);
  if (!valid) return -3;
  if (Hundredths(record["MINAMT"]) > Hundredths(record["MAXAMT"])) {
    error = "SDKBP05";
    return -3;
  }
  request.PutProperty(kSection, record, 0);
  return bank_bills::SendQuery(code, request, reply, error, kSection, true, true);
}
