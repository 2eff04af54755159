/*
 * Builds small filter steps as closures and runs a list query from them. RunOperationListQuery
 * passes one filter record through the steps in order, so a default set by an early step is what a
 * later check sees. The completed record goes back into the request, the host is called once or
 * page by page, and the reply is narrowed and then shaped.
 */
#include "sdk/business/payments/operation_list_query.h"

#include "framework/common/check_data.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kContinuationKey[] = "CTNKEY";

}  // namespace

bool IsEmptyValue(const QVString& value, EmptyTest test) {
  return test == EmptyTest::kTrimmed ? value.Trim().empty() : value.empty();
}

FilterStep FieldDefaultStep(const QVString& field, const QVString& value, EmptyTest test) {
  // Field, value and test are captured by copy because the step runs after this builder has
  // returned.
  return [field, value, test](QVProperty& filter, QVString&) {
    if (IsEmptyValue(filter[field], test)) filter[field] = value;
    return true;
  };
}

FilterStep BusinessCodeStep(const QVString& businessCode) {
  return [businessCode](QVProperty& filter, QVString&) {
    filter["BUSCOD"] = businessCode;
    return true;
  };
}

FilterStep AmountDefaultsStep(EmptyTest test) {
  return [test](QVProperty& filter, QVString& error) {
    // A default step never refuses, so both amounts are always handled despite the short-circuit.
    return FieldDefaultStep("MINAMT", kLowestAmount, test)(filter, error) &&
           FieldDefaultStep("MAXAMT", kHighestAmount, test)(filter, error);
  };
}

FilterStep DateAndAmountChecksStep() {
  return [](QVProperty& filter, QVString& error) {
    try {
      // The period is checked before the amounts, so its message wins when several fields are
      // wrong. The steps that fill defaults must come earlier in the list, or these checks see the
      // empty values.
      CheckDateSpan(filter["BGNDAT"], filter["ENDDAT"], kListPeriodDays);
      CheckAmount(filter["MINAMT"]);
      CheckAmount(filter["MAXAMT"]);
    } catch (const TException& e) {
      error = e.GetMessage();
      return false;
    }
    return true;
  };
}

FilterStep AmountOrderStep() {
  return [](QVProperty& filter, QVString& error) {
    // Both amounts passed the amount check before this step in every list.
    if (legacy::AmountInTenThousandths(filter["MINAMT"]) >
        legacy::AmountInTenThousandths(filter["MAXAMT"])) {
      error = "SDKBP05";
      return false;
    }
    return true;
  };
}

FilterStep OperatorDefaultStep(EmptyTest test) {
  return FieldDefaultStep("OPRLGN", QVString(kOperatorFillerLength, '*'), test);
}

FilterStep DateFlagStep(EmptyTest test) {
  return [test](QVProperty& filter, QVString& error) {
    // A reference, so the default lands in the filter record itself. With the trimmed test a blank
    // flag becomes "A", while " A" is not empty and is refused.
    QVString& flag = filter["DATFLG"];
    if (IsEmptyValue(flag, test)) flag = "A";
    if (flag != "A" && flag != "B") {
      error = "SDKBP04";
      return false;
    }
    return true;
  };
}

int RunOperationListQuery(const OperationListQuery& query, const QVString& code, QVIniPlus& request,
                          QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, query.inputSection, error)) return -3;
  QVProperty filter = request.GetProperty(query.inputSection, 0);
  for (const FilterStep& step : query.steps) {
    if (!step(filter, error)) return -3;
  }
  request.PutProperty(query.inputSection, filter, 0);
  // The outcome is held apart from error, which is therefore written only when the call fails.
  const QVString failure = query.paged ? EasyCommPaged(code, request, reply, query.inputSection,
                                                       kContinuationKey, "", true)
                                       : EasyComm(code, request, reply, true);
  if (!failure.empty()) {
    error = failure;
    return -1;
  }
  FilterOutputInterfaces(code, reply);
  // The shaping gets the filter as sent, defaults included, and works on the already narrowed
  // reply.
  if (query.shaping) query.shaping(filter, reply);
  return 0;
}
