/*
 * Turns a summary record and a detail table into submitted payments and hands the result of each
 * payment back as text. PaymentImpl checks the result pointers and the call frequency, tries the
 * definition road and falls back to SubmitBuiltIn when that road does not take the call. Both
 * direct forms run through DirectPayment, which calls PaymentImpl itself, so they pass the same
 * checks, and then parses the result text again to find failed payments. GetPaymentInfoImpl is a
 * separate query that leaves buffer handling to RunIntoNewBuffer.
 */
#include "sdk/legacy_api/payment_functions.h"

#include <cstring>

#include "framework/types/container_codec.h"
#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"
#include "sdk/business/legacy/payment_information.h"
#include "sdk/business/legacy/payment_submission.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/result_buffer.h"
#include "sdk/legacy_api/legacy_road.h"
#include "sdk/legacy_api/legacy_texts.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"

namespace {

constexpr LegacyRoad kPayment{"Payment", FREQ_OPERATE};
constexpr LegacyRoad kPaymentInfo{"GetPaymentInfo", FREQ_QUERY};
constexpr int kPaymentRefused = -1;
constexpr char kLineEnd[] = "\r\n";

// A missing field reads as the empty text, so callers cannot tell it from a field that is present
// but empty.
std::string Field(const PayRecord& record, const char* name) {
  const auto found = record.find(name);
  return found != record.end() ? found->second : std::string();
}

// "SDK0031" with the payment's sequence number (without leading zeros) and its error text.
QVString PaymentFailureMessage(const PayRecord& result) {
  // SQRNBR "0000000012" with ERRTXT "X" gives "SDK0031  ;12 ;X" as the text to translate.
  return TranslateErrorMessage("SDK0031  ;" + StrUtil::CutStartChar(Field(result, "SQRNBR"), '0') +
                                   " ;" + Field(result, "ERRTXT"),
                               false);
}

// Either sign is enough: a record with an error text counts as failed whatever its RTNFLG says,
// and one with neither field counts as not failed.
bool IsFailedPayment(const PayRecord& result) {
  return Field(result, "RTNFLG") == "F" || !Field(result, "ERRTXT").empty();
}

// Writes through result and length without a test, so it relies on the pointer check PaymentImpl
// makes first.
int SubmitBuiltIn(const char* arguments, const char* details, char** result, int* length,
                  char* message) {
  PayRecord summary;
  StringToMap(Text(arguments), summary, g_FieldSeparator);
  PayRecordList records;
  PayRecord header;
  StringToVecMapEx(Text(details), records, header, g_FieldSeparator, kLineEnd);
  PayRecordList results;
  std::string error;
  const int code = SubmitPayments(results, error, records, summary);
  // The buffer is handed over before code is tested, which is how the results reach the caller
  // after a failed submission too. Ownership passes with it; DirectPayment, for one, frees it with
  // delete[].
  char* buffer = nullptr;
  *length = NewResultBuffer(buffer, MapTableText(results));
  *result = buffer;
  if (code != 0) {
    // A submission can fail before any result exists; front() on an empty list would be undefined,
    // so the general error text is used then.
    WriteMessageBuffer(message,
                       results.empty() ? QVString(error) : PaymentFailureMessage(results.front()));
    return code;
  }
  StampCallFrequency(FREQ_OPERATE);
  return 0;
}

// The direct forms: Payment under the business code; the results are read for failed payments
// and released.
int DirectPayment(const char* business, const char* details, int detailLength, char* message) {
  return GuardedLegacyBody(message, [&] {
    // The text ends at the first zero byte or at detailLength, whichever comes first, so details
    // needs no zero byte of its own: "ab", a zero and "cd" with length 5 gives 2. The test for a
    // positive length also keeps a negative one from becoming a huge size_t.
    const size_t available = details != nullptr && detailLength > 0
                                 ? strnlen(details, static_cast<size_t>(detailLength))
                                 : 0;
    const std::string text(details != nullptr ? details : "", available);
    const std::string summary = std::string("BUSCOD=") + business;
    char* result = nullptr;
    int length = 0;
    const int code = PaymentImpl(summary.c_str(), text.c_str(), &result, &length, message);
    PayRecordList results;
    if (result != nullptr && length > 0) {
      StringToVecMap(std::string(result, static_cast<size_t>(length)), results, g_FieldSeparator,
                     kLineEnd);
    }
    // Freed before code is tested, because PaymentImpl may return a buffer together with a
    // failure. The records in results were parsed beforehand and do not need it.
    delete[] result;
    if (code != 0) return code;
    // A return of 0 from PaymentImpl does not settle each payment, so every record is looked at.
    // The call frequency has already been stamped by then, even when -1 follows.
    for (const PayRecord& payment : results) {
      if (IsFailedPayment(payment)) {
        WriteMessageBuffer(message, PaymentFailureMessage(payment));
        return kPaymentRefused;
      }
    }
    return 0;
  });
}

}  // namespace

int PaymentImpl(const char* arguments, const char* details, char** result, int* length,
                char* message) {
  if (!HasResultPointers(result, length, "Payment", message)) return -9;
  const int allowed = EnsureCallAllowed(true, kPayment.callType, message);
  if (allowed != 0) return allowed;
  return GuardedLegacyBody(message, [&] {
    QVString text;
    int code = 0;
    // True means the definition road took the call and left its outcome in code. A nonzero code
    // ends the call here, without a new buffer and without going on to SubmitBuiltIn.
    if (TryDefinitionRoad(kPayment.definitionName, arguments, details, text, code, message)) {
      if (code != 0) return code;
      char* buffer = nullptr;
      *length = NewResultBuffer(buffer, text);
      *result = buffer;
      StampCallFrequency(FREQ_OPERATE);
      return 0;
    }
    return SubmitBuiltIn(arguments, details, result, length, message);
  });
}

int DirectPaymentImpl(const char* details, int detailLength, char* message) {
  return DirectPayment(kDirectPaymentBusiness, details, detailLength, message);
}

int DirectGroupPaymentImpl(const char* details, int detailLength, char* message) {
  return DirectPayment(kDirectGroupPaymentBusiness, details, detailLength, message);
}

int GetPaymentInfoImpl(const char* arguments, char** result, int* length, char* message) {
  // The null stands in the place of the details, which a query does not have; the lambda only has
  // to supply the result text.
  return RunIntoNewBuffer(kPaymentInfo, arguments, nullptr, result, length, message, [&] {
    PayRecord criteria;
    StringToMap(Text(arguments), criteria, g_FieldSeparator);
    PayRecordList payments;
    QueryPaymentInfo(criteria, payments);
    return MapTableText(payments);
  });
}
