// The message of the exception a call throws, for tables of failure cases.
#pragma once

#include <string>

#include "framework/types/t_exception.h"

namespace comm_test {

// The message of the Exception that call throws, or "(nothing thrown)".
template <typename Exception = TException, typename Call>
std::string ThrownText(Call call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.GetMessage();
  }
  return "(nothing thrown)";
}

}  // namespace comm_test
