// Business-mode look-ups over the logged-in user's table of authorised business modes (the
// records under SYS:USER:VPAUTY, fields BUSCOD, BUSMOD, MODALS and OPRSTP), read afresh from the
// global store at every call; and the completion of a request section with BUSMOD and BUSCOD
// before a host call.
//
// Records are searched in table order and the first match wins; every comparison is exact (whole
// text, case-sensitive, nothing trimmed). LookupBusinessMode and LookupModeAlias consider only
// records whose OPRSTP is "BUSOPR"; the AnyStep forms and UserHasBusiness consider every record.
//
// Nothing here raises: a table that cannot be read counts as empty. No state; any thread whose
// store container holds the user's table.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

// The step code of operation records.
inline constexpr char kBusinessOperationStep[] = "BUSOPR";

bool UserHasBusiness(const QVString& businessCode);
// The BUSMOD of the first operation record of the code with that alias; empty when none.
QVString LookupBusinessMode(const QVString& businessCode, const QVString& alias);
// The MODALS of the first operation record of the code with that mode number; empty when none.
QVString LookupModeAlias(const QVString& businessCode, const QVString& modeNumber);
// The BUSMOD of the first record of the code with that alias, whatever its step.
QVString LookupBusinessModeAnyStep(const QVString& businessCode, const QVString& alias);

// Completes the first record of the request's section: when it gives no BUSMOD (after trimming
// blanks), the number is looked up by its MODALS and written into BUSMOD; then BUSCOD becomes the
// business code of the calling manager. A given BUSMOD is kept as it is, blanks included.
// False with the message id in error, and the request untouched: "SDKBP01" when the record gives
// neither BUSMOD nor MODALS (or the section is missing or empty), "SDKCM01" when the business
// code is empty, "SDKCM02" when the alias names no mode. error is written only on failure.
bool ResolveBusinessMode(QVIniPlus& request, const QVString& section, const QVString& businessCode,
                         QVString& error);
// The same with LookupBusinessModeAnyStep.
bool ResolveBusinessModeAnyStep(QVIniPlus& request, const QVString& section,
                                const QVString& businessCode, QVString& error);
