// The operation submission: the one procedure behind the operation entries (agency payments,
// big-amount transfers, remittances, intraday cash-pool borrowing and repayment). A caller
// describes its entry in an OperationSubmission and runs it with RunOperationSubmission; the road
// is
//   1. the listed sections must be present ("there is a lack of interface <first missing>!", -3);
//   2. the business mode of record 0 of the mode section is settled under the business code
//      (ResolveBusinessMode: "SDKBP01" or "SDKCM02", -3); the mode hook then runs;
//   3. the operation records are completed: every record in place, or a copy of record 0 written
//      back as record 0 (an empty record, appended, when the section holds none); the record
//      steps run on each record in their order; a refusing step ends the submission with -3:
//      its bare message id, or, for a step that names the record, the localised "SDKBP06  ;<n>"
//      (n counted from 1) followed at once by the localised message id; records before keep
//      what was completed, nothing is sent;
//   4. the request hook runs (further records, checks across sections; -3 when it refuses);
//   5. one host call: EasyComm (continued) or EasyCommOnce; a failure's text and -1, the reply
//      as the call left it;
//   6. the reply keeps only the code's defined output sections (FilterOutputInterfaces), the
//      result section is marked (MarkFailedResults) and the listed reply sections are removed.
//
// The request's changes stay in the caller's packet whatever the result. No state, no lock.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "sdk/business/payments/operation_list_query.h"

// A refused operation record: the message id, and whether the error names the record.
struct RecordFault {
  QVString messageId;
  bool namesRecord = true;
};

// A step over one operation record; nullopt to go on.
using RecordStep = std::function<std::optional<RecordFault>(QVProperty& record)>;
// A step over the whole request: true to go on, false with the error text to refuse.
using RequestStep = std::function<bool(QVIniPlus& request, QVString& error)>;

struct OperationSubmission {
  // The sections that must be present, joined by "; ", the mode section first.
  QVString sections;
  QVString modeSection = "NTOPRMODX";
  QVString operationSection;
  QVString businessCode;
  // Every record of the operation section when true, otherwise record 0 only.
  bool everyRecord = false;
  // Runs after the business mode is settled (version flags of the mode record); none when empty.
  RequestStep afterMode;
  std::vector<RecordStep> recordSteps;
  // Runs after the records are completed; none when empty.
  RequestStep afterRecords;
  // One exchange (EasyCommOnce) when true, otherwise the continued EasyComm.
  bool singleExchange = false;
  // The reply section whose failed results are marked; none when empty.
  QVString resultSection;
  // Reply sections removed after the shaping.
  std::vector<QVString> removedSections;
};

// The execution date and time defaults: an empty EPTDAT becomes the date of the server clock
// (the process-wide TGlobalVar, yyyymmdd), an empty EPTTIM "000000".
RecordStep ExecutionTimeDefaultsStep(EmptyTest test);
// The field becomes the value, whatever the caller sent.
RecordStep FixedFieldStep(const QVString& field, const QVString& value);
// RSV50Z of record 0 of the mode section becomes "Y" followed by its NEWVER upper-cased.
RequestStep VersionFlagStep(const QVString& modeSection);

// The road above with the host code (the host transaction, and the function whose output sections
// are kept). 0, -1 or -3.
int RunOperationSubmission(const OperationSubmission& submission, const QVString& code,
                           QVIniPlus& request, QVIniPlus& reply, QVString& error);
