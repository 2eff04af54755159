// Arguments and results of the host-call entries.
#include "comm/entries/call_arguments.h"

#include "comm/state/com_messages.h"

namespace qvcom::entries {

std::string BytesArgument(const char* data, int32_t length, const char* what) {
  // Null data passes only with length 0. The text in `what` is appended to the message, so the
  // caller can tell which argument was refused.
  if (length < 0 || (length > 0 && data == nullptr)) {
    throw TException(ComMessage(kBadArgumentId) + what);
  }
  return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

void HandOut(const std::string& result, char** out, uint32_t* length) {
  if (out != nullptr) *out = NewComBuffer(result);
  // Written even when out is null, so a caller can learn the size without taking a buffer.
  if (length != nullptr) *length = static_cast<uint32_t>(result.size());
}

}  // namespace qvcom::entries
