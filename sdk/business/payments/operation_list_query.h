// The operation list query: the one procedure behind the lists of entered operations (agency
// payments, big-amount transfers, remittances, intraday cash-pool trades). A caller describes its
// list in an OperationListQuery and runs it with RunOperationListQuery; the road is
//   1. the input section must be present ("there is a lack of interface <name>!", -3);
//   2. a copy of its record 0 (an empty record when it holds none) is the filter record;
//   3. the filter steps run in the order the description lists them; the first that refuses
//      ends the query with its error text and -3, the request untouched;
//   4. the completed filter replaces record 0 of the input section (appended when it held none);
//   5. one host call: EasyComm, or EasyCommPaged over the input section on the key "CTNKEY";
//      a failure's text and -1, the reply as the call left it;
//   6. the reply keeps only the code's defined output sections (FilterOutputInterfaces; when none
//      are defined the reply stays as the host sent it), then the description's own shaping.
//
// The shared filter steps (BusinessCodeStep, AmountDefaultsStep, DateAndAmountChecksStep,
// AmountOrderStep, OperatorDefaultStep, DateFlagStep) are built here; a caller adds its own steps
// (status filters, code filters) as FilterStep functions where its list needs them.
//
// "Empty" is either exact or after trimming blanks (EmptyTest); a value that is not empty always
// goes on as the caller gave it. Nothing here keeps state or takes a lock; only TException of the
// date and amount checks is caught.
#pragma once

#include <functional>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

enum class EmptyTest { kExact, kTrimmed };

// Whether a value counts as empty under the test.
bool IsEmptyValue(const QVString& value, EmptyTest test);

// A step over the filter record: true to go on; false with the error text to refuse.
using FilterStep = std::function<bool(QVProperty& filter, QVString& error)>;
// Shaping of the reply after the output filter, given the completed filter record.
using ReplyShaping = std::function<void(const QVProperty& filter, QVIniPlus& reply)>;

struct OperationListQuery {
  QVString inputSection;
  std::vector<FilterStep> steps;
  // Paged on "CTNKEY" of the input section when true, otherwise a single call.
  bool paged = false;
  // Runs after the output filter; none when empty.
  ReplyShaping shaping;
};

// The operator filter sent when none is given: the host's match-any value.
inline constexpr int kOperatorFillerLength = 30;
inline constexpr char kLowestAmount[] = "0.00";
inline constexpr char kHighestAmount[] = "9999999999999.99";
// The span of a listed period: the end date lies at most 99 days after the begin date.
inline constexpr int kListPeriodDays = 100;

// BUSCOD becomes the code, whatever the caller sent.
FilterStep BusinessCodeStep(const QVString& businessCode);
// An empty MINAMT becomes "0.00", an empty MAXAMT "9999999999999.99".
FilterStep AmountDefaultsStep(EmptyTest test);
// CheckDateSpan (BGNDAT, ENDDAT, 100 days), CheckAmount (MINAMT), CheckAmount (MAXAMT); the first
// TException's text refuses.
FilterStep DateAndAmountChecksStep();
// MINAMT above MAXAMT as fixed-point amounts (ten-thousandths): "SDKBP05". Both must have
// passed the amount check before.
FilterStep AmountOrderStep();
// An empty OPRLGN becomes 30 asterisks.
FilterStep OperatorDefaultStep(EmptyTest test);
// An empty DATFLG becomes "A"; then the value, untrimmed, must be "A" or "B": "SDKBP04".
FilterStep DateFlagStep(EmptyTest test);
// An empty field becomes the value (code filters sent as asterisks, default state sets).
FilterStep FieldDefaultStep(const QVString& field, const QVString& value, EmptyTest test);

// The road above with the host code (the host transaction, and the function whose output sections
// are kept). 0, -1 or -3.
int RunOperationListQuery(const OperationListQuery& query, const QVString& code, QVIniPlus& request,
                          QVIniPlus& reply, QVString& error);
