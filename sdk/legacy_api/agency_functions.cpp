/*
 * Lists agency transaction types, submits agency batches and reports on earlier requests. The
 * three queries run through the shared skeleton with a lambda as their built-in road, and they
 * enrich the service's records with display texts before turning them into a table or record text.
 * AgentRequestImpl has no result to deliver, so it goes through the same steps by hand: check,
 * definition road or built-in submission, then stamp.
 */
#include "sdk/legacy_api/agency_functions.h"

#include "framework/system/t_sys_property.h"
#include "sdk/business/legacy/agency.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/legacy_api/legacy_road.h"
#include "sdk/legacy_api/legacy_texts.h"
#include "sdk/module/module_startup.h"

namespace {

constexpr LegacyRoad kAgentList{"QueryAgentList", FREQ_QUERY};
constexpr LegacyRoad kAgentInfo{"GetAgentInfo", FREQ_QUERY};
constexpr LegacyRoad kAgentDetail{"GetAgentDetail", FREQ_QUERY};
constexpr LegacyRoad kAgentRequest{"AgentRequest", FREQ_OPERATE};

// The definition road's table of types as one record: TRSTYP -> C_TRSTYP.
QVString TypesOfTable(const QVString& table) {
  // Brings the definition road's table into the form the built-in road gives. Rows T1/Wages and
  // T2/Rent become "T1=Wages ;T2=Rent"; when a TRSTYP occurs twice, the later row's name replaces
  // the earlier one.
  QVPropertyVector rows;
  rows.FromString(table);
  QVProperty types;
  for (const QVProperty& row : rows) types[row.GetValue("TRSTYP")] = row.GetValue("C_TRSTYP");
  return RecordText(types);
}

}  // namespace

int QueryAgentListImpl(const char* arguments, char* array, int* length, char* message) {
  return RunIntoCallerArray(
      kAgentList, arguments, nullptr, array, length, message,
      [&] {
        const QVProperty query(Text(arguments));
        QVProperty types;
        QueryAgentTransTypes(query.GetValue("BUSCOD"), types);
        return RecordText(types);
      },
      &TypesOfTable);
}

int AgentRequestImpl(const char* arguments, const char* details, char* message) {
  // The check stays ahead of the submission and of the definition road, so a refused call submits
  // nothing.
  const int allowed = EnsureCallAllowed(true, kAgentRequest.callType, message);
  if (allowed != 0) return allowed;
  return GuardedLegacyBody(message, [&] {
    QVString unused;
    int code = 0;
    // Exactly one road runs: the built-in submission starts only when no definition exists. A
    // definition that fails does not fall back to it, which keeps a batch from being sent by both
    // roads.
    if (!TryDefinitionRoad(kAgentRequest.definitionName, arguments, details, unused, code,
                           message)) {
      QVProperty summary(Text(arguments));
      QVPropertyVector records;
      records.FromString(Text(details));
      // Filled by the submission but not passed on, as the function has no result parameter.
      QVProperty result;
      SubmitAgentRequest(summary, records, result);
    } else if (code != 0) {
      // The flow has already been given the message buffer, so only its code is returned, and the
      // stamp is skipped.
      return code;
    }
    // Reached only after success on either road; a TException from the submission leaves through
    // the guard before it.
    StampCallFrequency(FREQ_OPERATE);
    return 0;
  });
}

int GetAgentInfoImpl(const char* arguments, char** result, int* length, char* message) {
  return RunIntoNewBuffer(kAgentInfo, arguments, nullptr, result, length, message, [&] {
    QVProperty query(Text(arguments));
    QVPropertyVector requests;
    QueryAgentRequests(query, requests);
    TSysProperty& properties = legacy::SysProperties();
    for (QVProperty& request : requests) {
      // The display name depends on the pair of BUSCOD and TRSTYP, so both are read from each
      // request and not from the query.
      request["C_TRSTYP"] =
          GetAgentTransTypeName(request.GetValue("BUSCOD"), request.GetValue("TRSTYP"));
      request["C_CCYNBR"] = properties.GetC_CcyNbr(request.GetValue("CCYNBR"));
    }
    return TableText(requests);
  });
}

int GetAgentDetailImpl(const char* arguments, char** result, int* length, char* message) {
  return RunIntoNewBuffer(kAgentDetail, arguments, nullptr, result, length, message, [&] {
    const QVProperty query(Text(arguments));
    QVPropertyVector details;
    QueryAgentRequestDetail(query.GetValue("REQNBR"), details);
    for (QVProperty& detail : details) {
      // ACCNAM stays in the record; CLTNAM is a second copy of its value.
      detail["CLTNAM"] = detail.GetValue("ACCNAM");
      const bool succeeded = detail.GetValue("STSCOD") == "S";
      // A record with STSCOD "S" gets the text for SDK0032 whatever its ERRCOD holds; with any
      // other status the text comes from its own ERRCOD.
      detail["ERRDSP"] =
          TranslateErrorMessage(succeeded ? QVString("SDK0032") : detail.GetValue("ERRCOD"), false);
    }
    return TableText(details);
  });
}
