/*
 * Answers order status queries and hands new notices to the caller. Order status follows the
 * ordinary skeleton. Notices go through its steps by hand, because they are confirmed only after
 * they have reached the caller's array, and because the frequency stamp depends on whether there
 * was anything to hand over.
 */
#include "sdk/legacy_api/notice_functions.h"

#include "sdk/business/legacy/notices.h"
#include "sdk/business/legacy/order_status.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/result_buffer.h"
#include "sdk/legacy_api/legacy_road.h"
#include "sdk/legacy_api/legacy_texts.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"

namespace {

constexpr LegacyRoad kOrderStatus{"GetOrderStatus", FREQ_QUERY};
constexpr LegacyRoad kNewNotice{"GetNewNotice", FREQ_NOTIFY};
constexpr int kFailed = -9;

// Writes the whole text into the array, or refuses it with its whole length.
int HandOver(const QVString& text, char* array, int* length, char* message) {
  // Equality is refused too: in an array of N bytes a text of N - 1 passes and one of N does not.
  // Unlike the shared delivery, a refusal empties the array and reports the length that would have
  // been needed.
  if (text.size() >= kCallerResultArraySize) {
    if (kCallerResultArraySize > 0) array[0] = '\0';
    *length = static_cast<int>(text.size());
    WriteMessageBuffer(message, ResultBufferTooSmallMessage(text.size(), kCallerResultArraySize));
    return kFailed;
  }
  *length = FillCallerResultArray(array, text);
  return 0;
}

}  // namespace

int GetOrderStatusImpl(const char* arguments, char** result, int* length, char* message) {
  return RunIntoNewBuffer(kOrderStatus, arguments, nullptr, result, length, message, [&] {
    QVProperty criteria(Text(arguments));
    QVPropertyVector records;
    QueryOrderStatus(criteria, records);
    return TableText(records);
  });
}

int GetNewNoticeImpl(char* array, int* length, char* message) {
  if (!HasResultPointers(array, length, "GetNewNotice", message)) return kFailed;
  const int allowed = EnsureCallAllowed(true, kNewNotice.callType, message);
  if (allowed != 0) return allowed;
  return GuardedLegacyBody(message, [&] {
    QVString text;
    int code = 0;
    // Filled by the built-in road only; on the definition road it stays as constructed and is
    // passed to the confirmation like that.
    NoticeHandOver pending;
    if (TryDefinitionRoad(kNewNotice.definitionName, "", "", text, code, message)) {
      if (code != 0) return code;
    } else {
      pending = QueryNewNotices(text);
    }
    code = HandOver(text, array, length, message);
    // Must stay ahead of the confirmation: when the text did not fit, the notices have not reached
    // the caller and stay unconfirmed.
    if (code != 0) return code;
    ConfirmNoticeHandOver(pending);
    // Only a call that delivered nothing is stamped, so a caller that has just received notices
    // can ask for more without this call counting against it.
    if (*length <= 0) StampCallFrequency(FREQ_NOTIFY);
    return 0;
  });
}
