// Shared by the fuzz targets of the configuration formats: whatever a reader makes of arbitrary
// bytes and its writer accepts must read back as the same content. A writer may refuse a name its
// text cannot carry (a TException); a difference aborts, so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/types/t_exception.h"

// The text written by write, or false when the writer refused the content.
template <class Write>
bool WrittenText(Write write, std::string& text) {
  try {
    text = write();
    return true;
  } catch (const TException&) {
    return false;
  }
}

template <class Expected, class Actual>
void RequireSame(const Expected& expected, const Actual& actual, const char* what) {
  if (expected == actual) return;
  std::fprintf(stderr, "round trip changed the content: %s\n", what);
  std::abort();
}
