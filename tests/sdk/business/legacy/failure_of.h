// The text of the TException a call raises, for the legacy bodies' tests.
#pragma once

#include <string>

#include "framework/types/t_exception.h"

namespace legacy_test {

// The text of the TException that call raises, or "no exception".
template <class Call>
std::string FailureOf(Call&& call) {
  try {
    call();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "no exception";
}

}  // namespace legacy_test
