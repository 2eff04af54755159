// The pay-record transaction (one group of checked pay records in one host transaction under a
// business mode) and the completion of payment results: each result tied to its payment by
// SQRNBR, and failure results made for every payment of a transaction that failed as a whole.
//
// Runs on the calling thread over the module's host link and tables; no lock of its own.
#pragma once

#include <string>

#include "sdk/business/legacy/payment_records.h"

// With results: a result without REQSTS but with ERRTXT becomes finished and failed (REQSTS
// "FIN", RTNFLG "F"), and every result takes the YURREF of the first request of its SQRNBR.
// Without results and with an error text: one failure result {REQSTS "FIN", RTNFLG "F", YURREF,
// ERRTXT} per request, in order. Raises nothing of its own.
void CompletePayResults(const PayRecordList& requests, PayRecordList& results,
                        const std::string& errorText);

// Sends the group (records completed in place: DPYFLG "Y", BRDTYP "005", the payee branch of an
// own-bank payee's city) as NTOPDPAYX (records with BRDNBR) and NTOPRPAYX (without), with
// NTOPRMODX {BUSMOD}. 0: results replaced by the completed NTOPRRTNZ records; -9: the exchange
// failed, its text in errorText, results untouched. An empty business mode raises "SDK0068"
// before anything is sent.
int SendPayRecords(const std::string& transactionCode, const std::string& busMod,
                   PayRecordList& records, std::string& errorText, PayRecordList& results);

// The city name of an own-bank payee with its "市" (in the active charset) cut off, found
// character by character so that the trail byte of another character never matches.
std::string CityWithoutMarker(const std::string& city);
