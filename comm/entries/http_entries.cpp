// Entries of the HTTP transport: HttpRequest (19), HttpCom (20), RequestUrl (33). The transport is
// not part of this build: each entry refuses what it would refuse (result 2, nothing sent) and
// answers everything else as a failed request whose reply text says that the transport is not
// available yet.
#include <string>

#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"
#include "comm/state/com_buffers.h"
#include "comm/state/com_messages.h"
#include "qvcom/qvcom_ordinals.h"

namespace qvcom::entries {
namespace {

bool IsVerb(int32_t verb) { return verb >= kQvComVerbPost && verb <= kQvComVerbUnlink; }

// A failed request: the reply (when there is a pointer for it) holds the failure text, its length
// counting the zero byte as a failure text's does.
int32_t FailedRequest(const std::string& text, char** reply, uint32_t* replyLength) {
  return RunValueExport<int32_t>(kQvComHttpFailed, [&](ThreadGlobalData&) {
    if (reply != nullptr) {
      *reply = NewComBuffer(text);
      if (replyLength != nullptr) *replyLength = static_cast<uint32_t>(text.size() + 1);
    }
    return kQvComHttpFailed;
  });
}

}  // namespace

int32_t HttpRequest(int32_t, int32_t verb, const char*, const char* host, const char*, const char*,
                    const char* data, int32_t length, char** reply, uint32_t* replyLength) {
  if (!IsVerb(verb) || host == nullptr || length < 0 || (data == nullptr && length > 0)) {
    return kQvComHttpInvalidArguments;
  }
  return FailedRequest(NotAvailableText("HttpRequest"), reply, replyLength);
}

int32_t HttpCom(int32_t, const char*, const char*, const char*, const char*, int32_t, char**,
                uint32_t*, char* error) {
  return RunFlagExport(error, NullErrorBuffer::kUseFallback, [](ThreadGlobalData&) -> bool {
    throw TException(NotAvailableText("HttpCom"));
  });
}

int32_t RequestUrl(const char* url, const char*, char** reply) {
  if (url == nullptr) return kQvComHttpInvalidArguments;
  return FailedRequest(NotAvailableText("RequestUrl"), reply, nullptr);
}

}  // namespace qvcom::entries
