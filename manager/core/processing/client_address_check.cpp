/*
 * Decides whether a client may send requests by comparing its address with the list in the
 * options. CheckClientAddress reads switch and list afresh on each call and passes them to
 * ClientAddressAllowed, which decides from its arguments alone. The only shared state is the
 * atomic flag that limits the warning.
 */
#include "manager/core/processing/client_address_check.h"

#include <atomic>

#include "framework/types/qv_string_vector.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/message_text.h"
#include "manager/core/options/option_switches.h"
#include "qvplatform/ascii.h"

namespace manager {
namespace {

constexpr std::string_view kMappedPrefix = "::ffff:";

// Whether the warning for the switched-off check has been written since the check was last on.
std::atomic<bool> g_openWarningWritten{false};

// Tests the shape only, four groups of one to three digits, not their range.
bool IsDottedIpv4(std::string_view text) {
  int dots = 0;
  int digits = 0;
  for (char ch : text) {
    if (ch == '.') {
      if (digits == 0) return false;
      ++dots;
      digits = 0;
    } else if (ch >= '0' && ch <= '9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return dots == 3 && digits > 0;
}

}  // namespace

QVString PlainClientAddress(const QVString& address) {
  const std::string_view text(address);
  if (text.size() > kMappedPrefix.size() &&
      platform::AsciiCompareNoCase(text.substr(0, kMappedPrefix.size()), kMappedPrefix) == 0 &&
      IsDottedIpv4(text.substr(kMappedPrefix.size()))) {
    return address.substr(kMappedPrefix.size());
  }
  return address;
}

bool CheckClientAddress(const QVString& address) {
  // Both switches in one look-up of the registry: it runs for every request.
  const std::vector<QVString> options = GetOptions({kOptIPAddressCheck, kOptIPCheckList});
  if (!SwitchOn(kOptIPAddressCheck, options[0])) {
    // The exchange returns the old value, so of several threads arriving together just one writes
    // the warning.
    if (!g_openWarningWritten.exchange(true)) {
      WriteSysLog(MessageText("SDKM341", true), 1);
    }
    return true;
  }
  // Rearms the warning for the next time the check is switched off.
  g_openWarningWritten.store(false);
  return ClientAddressAllowed(options[0], options[1], address);
}

bool ClientAddressAllowed(const QVString& check, const QVString& list, const QVString& address) {
  if (!SwitchOn(kOptIPAddressCheck, check)) return true;
  const QVString plain = PlainClientAddress(address);
  const QVStringVector pieces(list, "; ", false);
  for (const QVString& piece : pieces) {
    // Only the client's address was reduced, so an entry in the "::ffff:" form of an IPv4 address
    // does not match.
    if (piece == plain) return true;
  }
  return false;
}

}  // namespace manager
