// BException: the failure of the channel's certificate, key and cipher code, one message text
// (what()). The handshake turns it into TIoException "QVCM171 Handshake err:%1 ;" followed by the
// text. BMutexException: a failure of a lock of this code, the same content.
#pragma once

#include <stdexcept>
#include <string>

namespace qvcom {

class BException : public std::runtime_error {
 public:
  explicit BException(const std::string& message) : std::runtime_error(message) {}
};

class BMutexException : public BException {
 public:
  using BException::BException;
};

}  // namespace qvcom
