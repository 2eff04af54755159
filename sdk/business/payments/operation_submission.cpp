/*
 * Completes the records of an operation entry and submits them to the host. RunOperationSubmission
 * settles the business mode first, then lets the hooks and record steps change the request, and
 * makes the host call only when none of them has refused. Record steps report a fault as a value,
 * which is turned into the error text in one place, where the record's number is known.
 */
#include "sdk/business/payments/operation_submission.h"

#include "framework/common/common_helpers.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

// The error text of a refused record: the localised record number, then the localised message.
QVString RecordFaultText(const RecordFault& fault, size_t number) {
  if (!fault.namesRecord) return fault.messageId;
  return LocalizeMessage("SDKBP06  ;" + std::to_string(number), false) +
         LocalizeMessage(fault.messageId, false);
}

std::optional<RecordFault> CompleteRecord(const std::vector<RecordStep>& steps,
                                          QVProperty& record) {
  for (const RecordStep& step : steps) {
    // The first fault ends the chain, but fields set by earlier steps stay changed in the record.
    if (std::optional<RecordFault> fault = step(record)) return fault;
  }
  return std::nullopt;
}

QVString ServerClockDate() {
  // Falls back to the local system clock when the process-wide object does not exist.
  return g_GlobalVar ? g_GlobalVar->GetDate() : TSysDateTime().GetDate();
}

}  // namespace

RecordStep ExecutionTimeDefaultsStep(EmptyTest test) {
  return [test](QVProperty& record) -> std::optional<RecordFault> {
    if (IsEmptyValue(record["EPTDAT"], test)) record["EPTDAT"] = ServerClockDate();
    if (IsEmptyValue(record["EPTTIM"], test)) record["EPTTIM"] = "000000";
    return std::nullopt;
  };
}

RecordStep FixedFieldStep(const QVString& field, const QVString& value) {
  return [field, value](QVProperty& record) -> std::optional<RecordFault> {
    record[field] = value;
    return std::nullopt;
  };
}

RequestStep VersionFlagStep(const QVString& modeSection) {
  return [modeSection](QVIniPlus& request, QVString&) {
    // A NEWVER of "v2" gives "YV2"; an empty one gives just "Y".
    const QVString version = request.GetField(modeSection, "NEWVER", 0).UpperCase();
    request.PutField(modeSection, "RSV50Z", "Y" + version, 0);
    return true;
  };
}

int RunOperationSubmission(const OperationSubmission& submission, const QVString& code,
                           QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, submission.sections, error)) return -3;
  if (!ResolveBusinessMode(request, submission.modeSection, submission.businessCode, error)) {
    return -3;
  }
  if (submission.afterMode && !submission.afterMode(request, error)) return -3;

  if (submission.everyRecord) {
    // A reference into the request, so the steps edit the caller's records directly. If the second
    // of three records is refused, the first stays completed, the third is untouched and the error
    // carries number 2. An empty section passes with no step run.
    QVPropertyVector& records = request[submission.operationSection];
    for (size_t i = 0; i < records.size(); ++i) {
      if (std::optional<RecordFault> fault = CompleteRecord(submission.recordSteps, records[i])) {
        error = RecordFaultText(*fault, i + 1);
        return -3;
      }
    }
  } else {
    // Here the steps work on a copy, so a refusal leaves the operation record as it was, unlike
    // the branch above.
    QVProperty record = request.GetProperty(submission.operationSection, 0);
    std::optional<RecordFault> fault = CompleteRecord(submission.recordSteps, record);
    if (fault) {
      error = RecordFaultText(*fault, 1);
      return -3;
    }
    request.PutProperty(submission.operationSection, record, 0);
  }
  if (submission.afterRecords && !submission.afterRecords(request, error)) return -3;

  const QVString failure = submission.singleExchange ? EasyCommOnce(code, request, reply, true)
                                                     : EasyComm(code, request, reply, true);
  if (!failure.empty()) {
    error = failure;
    return -1;
  }
  FilterOutputInterfaces(code, reply);
  // Marking follows the output filter, and the removals come last so that a listed section is
  // still there while results are being marked.
  if (!submission.resultSection.empty()) MarkFailedResults(reply, submission.resultSection);
  for (const QVString& section : submission.removedSections) reply.DeleteSection(section);
  return 0;
}
