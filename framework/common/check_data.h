// The data checks of request fields: dates and date ranges, branch and account numbers, amounts
// and one-letter flags. A check returns when the value is acceptable and otherwise raises
// TException with a message id of the QVCO family, alone or followed by two blanks, ";" and a
// detail ("QVCO018  ;31"); the id is turned into text where it is shown.
//
// Comparisons are exact and case-sensitive; nothing is trimmed. The checks keep no state, read no
// configuration and may be called from any thread (the date-range checks use the language layer
// to make a refused date's message readable).
#pragma once

#include "framework/types/qv_string.h"

// Exactly 8 digits ("QVCO004"), then CheckYearMonthDay of characters 1-4, 5-6 and 7-8.
void CheckDate(const QVString& date);
// Year 1-9999, month 1-12, day 1 to the days of that month (Gregorian leap years); "QVCO005".
void CheckYearMonthDay(int year, int month, int day);
// Digits only ("QVCO006"; the empty text passes this test), then exactly 2 bytes ("QVCO007").
void CheckBranchNumber(const QVString& value);
// IsAccount: 2 to 35 bytes of A-Z, a-z, 0-9, "(", ")" and "-"; "QVCO008".
void CheckAccountNumber(const QVString& value);
// An optional "+" or "-", then 1 to 13 integer digits, optionally "." and at most 2 decimals
// ("12." passes, ".5" does not); "QVCO009".
void CheckAmount(const QVString& value);
// Empty, "C" or "D"; "QVCO012".
void CheckDebitCreditFlag(const QVString& value);
// Empty, "Y" or "N"; "QVCO013".
void CheckYesNoFlag(const QVString& value);
// "A" or "B"; "QVCO014".
void CheckDateFlag(const QVString& value);
// Both yyyymmdd dates convert (else "QVCO015  ;" or "QVCO016  ;" followed by the conversion's
// message in the active language, with its id) and begin is not later than end ("QVCO017").
void CheckDateOrder(const QVString& begin, const QVString& end);
// CheckDateOrder, then end must be earlier than begin + days, that is at most days - 1 days
// after begin; else "QVCO018  ;" followed by days in decimal.
void CheckDateSpan(const QVString& begin, const QVString& end, int days);
