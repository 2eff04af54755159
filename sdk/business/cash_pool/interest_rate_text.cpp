/*
 * Turns the text of a rate into the host's digits in two steps: PrintRate reads it as a number and
 * prints one short form, which HostRateText passes on to be padded. Equal rates written
 * differently, such as "3.250" and "3.25", therefore give the same result.
 */
#include "sdk/business/cash_pool/interest_rate_text.h"

#include <charconv>

#include "framework/text/amount_text.h"
#include "framework/types/qv_string.h"

namespace {

constexpr int kRateDecimals = 7;

}  // namespace

std::string PrintRate(const std::string& rate) {
  char buffer[64];
  const auto [end, status] =
      std::to_chars(buffer, buffer + sizeof buffer, QVString(rate).ToDouble(),
                    std::chars_format::fixed, kRateDecimals);
  std::string text = status == std::errc() ? std::string(buffer, end) : std::string("0");
  // "3.2500000" -> "3.25"; "3.0000000" -> "3".
  text.erase(text.find_last_not_of('0') + 1);
  // Seven decimals are printed even for whole rates, so the zero stripping stops at the point:
  // "10.0000000" becomes "10." and then "10", not "1".
  if (!text.empty() && text.back() == '.') text.pop_back();
  // "0.5" -> ".5", "-0.5" -> "-.5", "0" -> "".
  const size_t digits = text.front() == '-' ? 1 : 0;
  if (text.compare(digits, std::string::npos, "0") == 0 || text.compare(digits, 2, "0.") == 0) {
    text.erase(digits, 1);
  }
  // A tiny negative rate rounds to nothing: "-0.00000001" prints as "-0.0000000", shrinks to "-0",
  // then to "-", and ends empty like zero.
  if (text == "-") text.clear();
  return text;
}

std::string HostRateText(const std::string& rate) { return INRTToAs400(PrintRate(rate)); }
