#include "qvplatform/fs_status.h"

#include <string.h>

namespace platform {

FsStatus ErrnoStatus(std::string_view what, std::string_view path, int error_number) {
  // strerrordesc_np gives the untranslated text, whatever locale a host program has set.
  const char* description = ::strerrordesc_np(error_number);
  std::string text(what);
  text.append(" \"").append(path).append("\": ");
  if (description != nullptr) {
    text.append(description);
  } else {
    text.append("error ").append(std::to_string(error_number));
  }
  FsStatus status = FsStatus::Error(std::move(text));
  status.error_number_ = error_number;
  return status;
}

}  // namespace platform
