// The library's internal failure: thrown inside the library, turned into the calling thread's
// last error text and a failed result at every ordinal entry (entry_guard.h). Never leaves the
// library.
#pragma once

#include <stdexcept>
#include <string>

namespace qvcrypt {

class CryptError : public std::runtime_error {
 public:
  explicit CryptError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace qvcrypt
