// What readers of the communication log need of its decoder: one line's text in, the entry out.
// The manager's crypto binding (binding/crypt_sub.h) is the real one; tests may pass their own.
#pragma once

#include <string>

namespace manager {

class LogEntryDecoder {
 public:
  virtual ~LogEntryDecoder() = default;
  // The entry of a line (without its CR LF), possibly followed by zero bytes: readers use it up
  // to its first zero byte.
  virtual std::string DecryptText(const std::string& line) = 0;
};

}  // namespace manager
