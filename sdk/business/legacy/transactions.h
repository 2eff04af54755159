// The legacy transaction queries: by date and sequence number (NTRBPTRS), over a date range with
// the host's continuation (NTQACHST or NTQACTDT), and the supplements of listed transactions in
// batches of 500 (NTQTSBSI); the shared step that turns host transaction records into output
// records with debit and credit columns and display texts.
//
// The criteria record names its host transaction through four interface keys ("ReqInterface",
// "ReqInterfaceX", "ResInterfaceS", "ResInterfaceM") that travel to the host with it. Every query
// checks its criteria before the first host call, runs on the calling thread over the module's
// host link, takes no lock and reports failures as TException; the output tables are appended to
// only after the last host call.
#pragma once

#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"

// Appends one transaction record per record of the section named by the criteria's
// "ResInterfaceM" in every reply, replies in order: supplements of NTQTSBSIZ2 merged in when
// APDFLG is "Y", the signed TRSAMT split into TRSAMTD/TRSAMTC with AMTCDR, display texts of the
// amounts, the reversal flag and the value date, and FRMCOD out of RSV30Z.
void CollectTransactionRecords(QVProperty& criteria, const std::vector<QVIniPlus>& replies,
                               QVPropertyVector& records);

// One host call NTRBPTRS: the reply's summary record is appended to summary and its transaction
// records to records. The last argument is not read.
void QueryTransactionsBySequence(QVProperty& criteria, QVPropertyVector& records,
                                 QVPropertyVector& summary, int unused);

// NTQACHST (history) or NTQACTDT, repeated while the host returns a non-blank continuation value
// (at most HostCallExchangeLimit() exchanges; a continuation value handed back unchanged ends the
// query with "SDK0190"). Appends the summary of debit and credit totals, then every record.
void QueryTransactionHistory(QVProperty& criteria, QVPropertyVector& result, bool history);

// Empties supplements, checks every request record first (a bad ETYDAT or BBKNBR raises
// "SDK0006  ;" position " ;" reason, before anything is sent), then sends them in batches of 500
// and returns the supplement records of all replies with their display texts.
void QueryTransactionSupplements(const QVPropertyVector& requests, QVPropertyVector& supplements);

inline constexpr int kSupplementBatchSize = 500;
inline constexpr int kHistoryDaySpan = 100;
