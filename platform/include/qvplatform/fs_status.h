// The result of a file-system call of the platform: success, or an error text that names the
// path and the cause ("cannot open \"/x/y\": No such file or directory"). Texts are English and
// never depend on the process locale.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "qvplatform/api.h"

namespace platform {

class FsStatus;
QVP_API FsStatus ErrnoStatus(std::string_view what, std::string_view path, int error_number);

class [[nodiscard]] FsStatus {
 public:
  // Success.
  FsStatus() = default;

  // A failure; an empty text still reads as a failure.
  static FsStatus Error(std::string text) {
    FsStatus status;
    status.error_ = text.empty() ? std::string("unknown file-system error") : std::move(text);
    return status;
  }

  bool ok() const { return error_.empty(); }
  // Empty on success.
  const std::string& error() const { return error_; }
  // The operating system's error number of the failure; 0 on success and when none is known.
  int error_number() const { return error_number_; }

 private:
  friend FsStatus ErrnoStatus(std::string_view, std::string_view, int);

  std::string error_;
  int error_number_ = 0;
};

// "<what> \"<path>\": <description of errno>", the one form of the platform's file errors.
QVP_API FsStatus ErrnoStatus(std::string_view what, std::string_view path, int error_number);

}  // namespace platform
