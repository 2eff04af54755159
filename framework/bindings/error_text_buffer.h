// The zero-filled buffer into which a bound module's export writes its error or message text: at
// most N - 1 bytes and a zero byte. It is read up to its first zero byte and never past its last
// byte but one, so a module that leaves no zero byte cannot make the caller read beyond it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

template <size_t N>
struct ErrorTextBuffer {
  static_assert(N > 0);
  char text[N] = {};

  std::string Text() const { return std::string(text, strnlen(text, N - 1)); }
};
