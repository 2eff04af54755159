// Small helpers of the bank-bill handlers: a check that raises TException turned into a refusal
// with its text, and the host call of a query, single or paged on CTNKEY.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"

namespace bank_bills {

// The continuation key of the paged queries.
inline constexpr char kContinuationKey[] = "CTNKEY";
// The longest date range of a query: the end date lies fewer days after the begin date.
inline constexpr int kQueryDateSpanDays = 100;

// Runs the checks; false with the text of the TException they raise in error. Other exceptions
// pass to the caller.
template <typename Checks>
bool Passes(Checks&& checks, QVString& error) {
  try {
    checks();
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
  return true;
}

// CheckDateSpan of the two fields of record 0 of the section over kQueryDateSpanDays.
bool CheckDateRange(const QVIniPlus& request, const QVString& section, const QVString& begin,
                    const QVString& end, QVString& error);

// The query's host call with the frequency check as given: paged on CTNKEY of the section, or a
// single exchange; then the reply narrowed to the code's output sections. 0, or -1 with the
// call's text.
int SendQuery(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
              const QVString& section, bool paged, bool checkFrequency);

}  // namespace bank_bills
