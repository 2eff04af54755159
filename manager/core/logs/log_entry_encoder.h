// What the communication log needs of its encoder: a text in, the line's text out. The manager's
// crypto binding (binding/crypt_sub.h) is the real one; tests may pass their own.
#pragma once

#include <string>

namespace manager {

class LogEntryEncoder {
 public:
  virtual ~LogEntryEncoder() = default;
  // Called inside the communication log's lock, from any service thread.
  virtual std::string EncryptText(const std::string& text) = 0;
};

}  // namespace manager
