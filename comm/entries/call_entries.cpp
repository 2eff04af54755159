// Entries of the protected text calls and the fixed-width calls (calls/protected_text_calls.h,
// calls/fixed_width_calls.h).
#include <cstring>

#include "comm/calls/fixed_width_calls.h"
#include "comm/calls/protected_text_calls.h"
#include "comm/entries/call_arguments.h"
#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"

namespace qvcom::entries {
namespace {

constexpr NullErrorBuffer kFallback = NullErrorBuffer::kUseFallback;
constexpr NullErrorBuffer kNoText = NullErrorBuffer::kLeaveAlone;

// Comm and CommBinary: false without a text when an exclusive call meets a running one.
int32_t FixedWidthEntry(char* error, char** reply, const FixedWidthRequest& request,
                        std::optional<std::string> (*call)(ThreadGlobalData&,
                                                           const FixedWidthRequest&)) {
  // With kNoText a null error buffer stays without a text, while a thrown failure still writes its
  // text into a buffer that was given.
  return RunFlagExport(error, kNoText, [&](ThreadGlobalData& state) {
    const std::optional<std::string> text = call(state, request);
    // An empty optional becomes a return of 0 with both the reply and the error buffer untouched,
    // which is how the caller tells this case from a thrown failure.
    if (!text) return false;
    HandOut(*text, reply);
    return true;
  });
}

}  // namespace

// The data goes by its length, so it may hold zero bytes. HandOut runs only after ProtectedCall
// has returned; a refused argument or a failed call therefore leaves reply and replyLength as the
// caller set them.
int32_t Com(int32_t mode, const char* interfaceName, const char* data, int32_t length, char** reply,
            uint32_t* replyLength, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    HandOut(ProtectedCall(state, kComForm, mode, TextArgument(interfaceName),
                          BytesArgument(data, length, "data")),
            reply, replyLength);
    return true;
  });
}

// The result of ProtectedCall is dropped, since this entry has no reply pointer; the caller learns
// only whether the call succeeded.
int32_t SendCom(int32_t mode, const char* first, const char* second, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    ProtectedCall(state, kSendComForm, mode, TextArgument(first), TextArgument(second));
    return true;
  });
}

// Differs from Com in its form and in taking a zero-terminated text: the request ends at the first
// zero byte, and a null text is sent on as an empty one instead of being refused.
int32_t CommString(int32_t mode, const char* interfaceName, const char* text, char** reply,
                   uint32_t* replyLength, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    HandOut(ProtectedCall(state, kCommStringForm, mode, TextArgument(interfaceName),
                          TextArgument(text)),
            reply, replyLength);
    return true;
  });
}

// Any non-zero markerFlag counts as set. The last field of the request, which CommBinary fills
// from its base64 argument, is fixed to false here.
int32_t Comm(int32_t mode, const char* interfaceName, const char* request, char** reply,
             char* error, int32_t markerFlag) {
  const FixedWidthRequest call{mode, TextArgument(interfaceName), TextArgument(request),
                               markerFlag != 0, false};
  // The qualified name is needed: inside this namespace a plain Comm would find the entry itself,
  // not the call in the layer below.
  return FixedWidthEntry(error, reply, call, &qvcom::Comm);
}

int32_t CommBinary(int32_t mode, const char* interfaceName, const char* request, char** reply,
                   char* error, int32_t markerFlag, int32_t base64) {
  const FixedWidthRequest call{mode, TextArgument(interfaceName), TextArgument(request),
                               markerFlag != 0, base64 != 0};
  return FixedWidthEntry(error, reply, call, &qvcom::CommBinary);
}

int32_t CofaceCom(int32_t mode, const char* interfaceName, const char* request, const char* prefix,
                  char** reply, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    HandOut(qvcom::CofaceCom(state, mode, TextArgument(interfaceName), TextArgument(request),
                             TextArgument(prefix)),
            reply);
    return true;
  });
}

// The length is ignored and the data is read up to its first zero byte. There is no return value
// and no error text, so a null *text is the only sign of failure.
void DataToProperty(const char* data, int32_t, const char* interfaceName, char** text) {
  // Clearing *text before the guarded body starts means that an exception, or a call without a
  // result, leaves null and not the caller's old pointer.
  if (text == nullptr) return;
  *text = nullptr;
  RunVoidExport([&](ThreadGlobalData& state) {
    const std::optional<std::string> pairs =
        qvcom::DataToProperty(state, TextArgument(data), TextArgument(interfaceName));
    if (pairs) HandOut(*pairs, text);
  });
}

}  // namespace qvcom::entries
