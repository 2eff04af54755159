// The fixed-width calls: the caller's request as record text (TIniPlus form) is packed into the
// host's fixed-width package (records/host_pkg_opr.h) under the thread's field definitions, sent
// through the protected text calls, and the fixed-width reply comes back as record text
// (records/reply_to_text.h).
//
//   Comm         code, interface, record text; the CommString form
//   CommBinary   the same, binary-safe: values may be Base64 (decoded before packing), the
//                packed bytes travel whole and every reply value comes back as Base64
//   CofaceCom    the caller's prefix in front of the packed request; the CofaceCom form
//   DataToProperty  one fixed-width record split into "name=value ;" pairs, no exchange
//
// A request header carries the thread's user number, the server time text and the process's
// application name and version. The log-in rule: a Comm or CommBinary of "NTUSRLGN" takes the
// reply's USRNBR (section NTUSRLGNZ, record 0) as the thread's user number, which every later
// request header carries.
//
// Running calls: every Comm or CommBinary with a code other than 2006 counts itself in a
// process-wide count while it runs; a call with code 2006 is refused (false, no text) while the
// count is above zero, in any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "comm/state/thread_global_data.h"

namespace qvcom {

inline constexpr int kExclusiveCode = 2006;

struct FixedWidthRequest {
  int code = 0;
  std::string interfaceName;
  std::string recordText;
  // The text carries CR and LF as markers inside its values.
  bool markers = false;
  // Values are Base64 text (CommBinary).
  bool base64 = false;
};

// The reply as record text; nothing (no text, result false) when an exclusive call meets a
// running one. TException with the failure's text otherwise.
std::optional<std::string> Comm(ThreadGlobalData& state, const FixedWidthRequest& request);
std::optional<std::string> CommBinary(ThreadGlobalData& state, const FixedWidthRequest& request);
std::string CofaceCom(ThreadGlobalData& state, int code, const std::string& interfaceName,
                      const std::string& recordText, const std::string& prefix);

// The "name=value ;" pairs of one record in name order, no separator after the last; nothing
// when the interface has no fields or the data is longer than its record.
std::optional<std::string> DataToProperty(const ThreadGlobalData& state, const std::string& data,
                                          const std::string& interfaceName);

// The packed request text of the thread.
std::string PackRequest(const ThreadGlobalData& state, const std::string& interfaceName,
                        const std::string& recordText, bool markers, bool base64);

// The number of fixed-width calls running in the process (for tests).
int RunningFixedWidthCalls();

}  // namespace qvcom
