// The message of the exception a call throws, for tables of failure cases.
#pragma once

#include <string>

#include "framework/types/t_exception.h"

namespace comm_test {

// The message of the Exception that call throws (GetMessage(), else what()), or
// "(nothing thrown)".
template <typename Exception = TException, typename Call>
std::string ThrownText(Call call) {
  try {
    call();
  } catch (const Exception& e) {
    if constexpr (requires { e.GetMessage(); })
      return e.GetMessage();
    else
      return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace comm_test
