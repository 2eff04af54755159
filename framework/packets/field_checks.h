// The typed field checks, one per data type of the field definitions (dtatyp). Each answers an
// empty text when the value passes, otherwise a coded message: the message id, two blanks, ";"
// and the name to report ("QVCN022  ;ACCNBR"). Stateless, re-entrant.
//
//   5001 CheckAccountField        account number                 QVCN022
//   5002 CheckCurrencyField       amount                         QVCN023
//   5003 CheckDateField           date yyyymmdd                  QVCN024
//   5004 CheckTextField           text, host length              QVCN025, QVCN026
//   5005 CheckDecimalField        decimal number                 QVCN027-QVCN030, QVCN070
//   5006 CheckIntegerField        integer                        QVCN031, QVCN032, QVCN045
//   5007 CheckAsciiField          7-bit text                     QVCN025, QVCN026
//   5008 CheckTimeField           time hhmmss                    QVCN033
//   5009 CheckSwiftField          SWIFT text                     QVCN034, QVCN044
//   5010 CheckPrefixedAsciiField  7-bit text, given back as "0" followed by the value
//
// Lengths: 5004 compares the host length with minlen and maxlen as signed numbers; 5005 and 5006
// count digits and 5007, 5009 and 5010 bytes, compared as unsigned 32-bit numbers (a negative
// bound acts as a very large number).
#pragma once

#include <cstdint>

#include "framework/types/qv_string.h"

QVString CheckAccountField(const QVString& name, const QVString& value);
QVString CheckCurrencyField(const QVString& name, const QVString& value);
QVString CheckDateField(const QVString& name, const QVString& value);
QVString CheckTimeField(const QVString& name, const QVString& value);
QVString CheckTextField(const QVString& name, const QVString& value, int32_t maxLen,
                        int32_t minLen);
QVString CheckAsciiField(const QVString& name, const QVString& value, int32_t maxLen,
                         int32_t minLen);
QVString CheckSwiftField(const QVString& name, const QVString& value, int32_t maxLen,
                         int32_t minLen);
QVString CheckIntegerField(const QVString& name, const QVString& value, int32_t maxLen,
                           int32_t minLen);
// A sign without digits ("-") fails with QVCN027.
QVString CheckDecimalField(const QVString& name, const QVString& value, int32_t maxLen,
                           int32_t minLen, int32_t decNum);
// The checks of CheckAsciiField on the value as given; when they pass, value becomes "0" followed
// by the value (the request definition engine then puts the form-feed byte in place of the "0").
QVString CheckPrefixedAsciiField(const QVString& name, QVString& value, int32_t maxLen,
                                 int32_t minLen);

// The typed check of a data type as CheckRequestFields applies it (5001 to 5009): the message of
// the check, or empty text; a type without a check (5010 among them) passes.
QVString CheckFieldOfType(int32_t dataType, const QVString& name, const QVString& value,
                          int32_t maxLen, int32_t minLen, int32_t decNum);
