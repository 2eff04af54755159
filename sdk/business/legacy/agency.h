// The legacy agency batches (payroll "N03010", agency payment "N03020", agency collection
// "N03030"): the check that completes a batch in place and tests it rule by rule, its submission
// (pre-check NTAGCACC, then NTSALHDL, NTAPYHDL or NTACLHDL), and the agency queries (transaction
// types NTAGTLST, submitted requests NTAGCINQ, request details NTAGCINF).
//
// Sources: agency_batch_check.cpp, agency_submission.cpp, agency_queries.cpp. Every operation runs
// on the calling thread over the module's host link and tables, takes no lock and raises
// TException at the first fault: a bare message id, or the id with two blanks, ";" and the
// record's position counted from 1 ("SDK0018  ;3").
#pragma once

#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

inline constexpr char kPayrollBusiness[] = "N03010";
inline constexpr char kAgencyPaymentBusiness[] = "N03020";
inline constexpr char kAgencyCollectionBusiness[] = "N03030";

// Renames the legacy fields to the host's, sets the fixed values and defaults, resolves the
// business mode and checks summary and details in a fixed order; both are changed in place, also
// when it raises. Detail amounts are summed as exact four-decimal fixed-point values; a sum that
// would overflow them fails on the record that overflows ("SDK0020  ;" position).
void CheckAgentBatch(QVProperty& summary, QVPropertyVector& details);
// "S" for 14 characters, "F" for 16, "A" for any other length.
QVString ClientTypeOfAccount(const QVString& accountNumber);

// CheckAgentBatch, the pre-check, then the batch in one host request; result receives the first
// NTREQNBRY reply record. A non-empty ERRMSG of the reply's "$ERRORMSG$" raises that text after
// result was filled.
void SubmitAgentRequest(QVProperty& summary, QVPropertyVector& details, QVProperty& result);
// The host pre-check NTAGCACC of the checked summary; raises when the exchange fails.
void CheckAgentAccount(const QVProperty& summary);

// Adds one field per transaction type of the business (code -> display name); "SDK0022" when the
// host lists none.
void QueryAgentTransTypes(const QVString& busCod, QVProperty& types);
// The display name of a transaction type in the table of its business; "SDK0024" for another code.
QVString GetAgentTransTypeName(const QVString& busCod, const QVString& trsTyp);
// Completes the query (REFKEY, defaults), checks its date flag and range before anything is
// sent, and replaces requests by the matching requests without SEQCOD and STSCOD.
void QueryAgentRequests(QVProperty& query, QVPropertyVector& requests);
// Replaces details by the detail records of the request.
void QueryAgentRequestDetail(const QVString& reqNbr, QVPropertyVector& details);
