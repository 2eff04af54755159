/*
 * Checks the date range of bank-bill queries and sends them to the host, either page by page or in
 * a single exchange.
 */
#include "sdk/business/bank_bills/bill_checks.h"

#include "framework/common/check_data.h"
#include "sdk/hostcall/interface_helpers.h"

namespace bank_bills {

bool CheckDateRange(const QVIniPlus& request, const QVString& section, const QVString& begin,
                    const QVString& end, QVString& error) {
  return Passes(
      [&] {
        CheckDateSpan(request.GetField(section, begin, 0), request.GetField(section, end, 0),
                      kQueryDateSpanDays);
      },
      error);
}

int SendQuery(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
              const QVString& section, bool paged, bool checkFrequency) {
  // The continuation key is a field of the section, so only the paged call needs it; the single
  // exchange ignores section.
  if (paged) {
    return PassThroughPaged(code, request, reply, error, section, kContinuationKey, checkFrequency);
  }
  return PassThrough(code, request, reply, error, checkFrequency);
}

}  // namespace bank_bills
