// The legacy account queries: the user's account lists (host transactions NTQACLST, NTQPYCTL and
// NTQGPCTL) and the information of one account or of many (NTQACINF), each reply record
// completed with its display texts.
//
// Every routine runs on the calling thread over the module's host link and system parameter
// tables (legacy_services.h), takes no lock, and reports a failure as TException, except
// QueryAccountInfoBatch, which returns -9 with the text. Tables handed in are appended to, never
// cleared or reordered.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

// Every account of every company of the user in every currency (NTQACLST), each record with its
// M_ACCNBR (branch name, account number, currency name, company name joined by ", ").
void QueryAccountList(QVPropertyVector& accounts);

// The accounts from which the business may pay (NTQPYCTL; NTQGPCTL for the business codes
// "N02040" and "N02041"), each record with the company name C_RELNBR.
void QueryPayableAccounts(const QVString& busCod, const QVString& busMod,
                          QVPropertyVector& accounts);

// The information of one account (NTQACINF): the first reply record with its display texts.
// TException "QVCO006"/"QVCO007" (branch number) or "QVCO008" (account number) before anything
// is sent; info is untouched by a failed check or exchange.
void QueryAccountInfo(QVProperty& info, const QVString& bbkNbr, const QVString& accNbr);

// The display texts of one NTQACINFZ record (C_BBKNBR, the balances with their currency unit,
// C_CCYNBR, C_ACCITM, C_INTTYP, C_INTRAT, C_RELNBR, C_OPNDAT, M_ACCNBR, the MUTDAT rule,
// C_INTCOD, C_STSCOD). Store faults pass as TException with the fields set so far.
void CompleteAccountInfo(QVProperty& info);

// The information of the accounts of request section SDKACINFX, all validated before anything is
// sent, in host calls of at most 200 accounts. 0 with the response holding only NTQACINFZ, each
// record completed and cut to the finance format ACCINFO; -9 with the failure's text in
// errorText and an empty response when a check or an exchange fails.
int QueryAccountInfoBatch(QVIniPlus& request, QVIniPlus& response, QVString& errorText);

// The accounts of one NTQACINF host call.
inline constexpr int kAccountInfoGroupSize = 200;
