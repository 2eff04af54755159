// Direct host exchanges of the document operations: one exchange on the process-wide binding
// (g_QVCom), without the call-frequency check, field check or continuation of the host-call
// wrappers, with a TException turned into the caller's error text.
#pragma once

#include <string>

#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/qv_string.h"

namespace documents {

// One exchange of the packet form; false with the exception's text in error when it throws (a
// missing binding counts as a failed exchange). Other exceptions pass to the caller.
bool ExchangeDirect(int mode, const QVString& code, const QVIniPlus& request, QVIniPlus& reply,
                    QVString& error);
// The same for the TIniPlus form.
bool ExchangeDirect(int mode, const std::string& code, const TIniPlus& request, TIniPlus& reply,
                    QVString& error);

// The server's date (yyyymmdd) and time of day (hhmmss) from the process-wide clock.
std::string ServerDate();
std::string ServerTime();

// Whether the value holds minimum to maximum bytes.
inline bool LengthWithin(const std::string& value, size_t minimum, size_t maximum) {
  return value.size() >= minimum && value.size() <= maximum;
}

}  // namespace documents
