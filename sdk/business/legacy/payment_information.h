// The payment information query behind the legacy function GetPaymentInfo: the payments matching
// the criteria (NTQRYSTL, followed over its continuation key) and the detail record of each
// (NTSTLINF, 500 request numbers a call) with display texts for the coded fields.
//
// Records are plain maps. Every failure raises TException and ends the whole query; the criteria
// are checked before the first host call. The continuation is bounded like every host loop: at
// most HostCallExchangeLimit() exchanges, and a key handed back unchanged ends the query
// ("SDK0189", "SDK0190"). Runs on the calling thread; no lock of its own.
#pragma once

#include "sdk/business/legacy/payment_records.h"

inline constexpr int kPaymentDetailBatchSize = 500;

// Empties results, then ListPayments and FetchPaymentDetails.
void QueryPaymentInfo(PayRecord& criteria, PayRecordList& results);
// Completes and checks the criteria and collects the NTQRYSTL list (emptied first).
void ListPayments(PayRecord& criteria, PayRecordList& list);
// The NTSTLINF details of the listed request numbers (results emptied first).
void FetchPaymentDetails(const PayRecordList& list, PayRecordList& results);
