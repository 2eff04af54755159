// A record to post with a message that counts its destructions, so that a test sees the seam
// free every posted record exactly once (and AddressSanitizer sees any leak or double free).
#pragma once

#include <atomic>

#include "qvplatform/user_interface.h"

namespace platform::test_support {

class CountingPostedRecord final : public PostedRecord {
 public:
  explicit CountingPostedRecord(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
  ~CountingPostedRecord() override { destroyed_.fetch_add(1); }

 private:
  std::atomic<int>& destroyed_;
};

}  // namespace platform::test_support
