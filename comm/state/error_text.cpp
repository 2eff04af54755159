// Error texts cut to the error buffer.
#include "comm/state/error_text.h"

#include <cstring>
#include <string>

#include "qvcom/qvcom_ordinals.h"
#include "framework/types/str_util.h"

namespace qvcom {

// The result is a view into the caller's text, so it is valid only as long as that text is.
std::string_view FittingErrorText(std::string_view text) {
  if (text.size() <= kQvComErrorTextMaxLength) return text;
  // The limit can fall inside a double-byte character, so the cut position comes from GetReturnPos
  // rather than from the limit itself.
  const int end = StrUtilGdm::GetReturnPos(std::string(text), kQvComErrorTextMaxLength);
  return text.substr(0, static_cast<size_t>(end));
}

void WriteErrorText(char* buffer, std::string_view text) noexcept {
  if (buffer == nullptr) return;
  const std::string_view fitting = FittingErrorText(text);
  // A view has no zero byte of its own, so the length is copied and the terminator set separately.
  std::memcpy(buffer, fitting.data(), fitting.size());
  buffer[fitting.size()] = '\0';
}

std::string UnexpectedFailureText(const std::exception* error) {
  return std::string("QVCom: ") + (error != nullptr ? error->what() : "unexpected failure");
}

}  // namespace qvcom
