// Value checks: the CHECK_ITEM list of an input interface (m_vecValueCheckDef) relates a field's
// value to a parameter table, a list of allowed values, another field, the server date, a number
// range or a condition. "Value" is the field named by PARAM1; blank means empty once blanks are
// removed at both ends. Attributes are used unchanged (untrimmed, case-sensitive).
//
//   CHECK_TYPE      runs when                fails when                          error text
//   PARAM_CHECK     value not blank          no entry PARAM1's value in section  "SDKN002 ;"+PARAM1
//                                            PARAM2 of table PARAM3
//   VALUE_CHECK     value not blank          value is none of PARAM2 cut at " ;" "SDKN002 ;"+PARAM1
//   DATE_COMPARE    both dates not blank     CompareDates(PARAM1, PARAM2 values, the date check's
//   text
//                                            day count PARAM3)
//   AMOUNT_COMPARE  both amounts not blank   the first amount exceeds the second "SDKBP05"
//   BUSMOD_CHECK    always                   CheckBusinessMode(code PARAM1)      its message id
//   EPTDAT_CHECK    value not blank          value sorts before the server date  "SDKN004"
//   EMAIL_CHECK     value not blank          IsEmail is false                    "SDK0065"
//   PHONE_CHECK     value not blank          IsTelphone is false                 "SDK0066"
//   IF_CHECK        always                   condition PARAM1 holds, or cannot   PARAM2, or the
//                                            be evaluated                        evaluator's text
//   DIGIT_CHECK     value not blank          value (as strtod reads it) outside  "SDKN002 ;"+PARAM1
//                                            PARAM2..PARAM3 (blank: no bound)
// An unknown CHECK_TYPE is skipped. Numbers that cannot be read are refused with an error text,
// never raised: an amount of AMOUNT_COMPARE that is no number gives "SDKN002  ;" and its field,
// a day count that is no whole number "SDKN031  ;" and the day count.
//
// Threads: the request's thread; the items belong to the shared definition and are only read.
#pragma once

#include "sdk/definitions/request_definition.h"
#include "sdk/engine/engine_environment.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/qv_string_vector.h"

// Runs the items in list order; with beforeTransform only those whose CHECK_BEFORE_TRANSFORM is
// exactly "Y". False at the first failing check with its text in error (replaced); true, error
// untouched, when every check that runs passes.
bool ApplyValueChecks(const EngineEnvironment& environment, QVProperty& record,
                      const DefinitionItemList& checks, bool beforeTransform, QVString& error);

// Whether the table ("NEWHOSTPARAM" or "SYSPARAM") holds a non-empty text for key in section;
// false for any other table name. The key is used unchanged.
bool HasParamKey(const EngineEnvironment& environment, const QVString& key, const QVString& section,
                 const QVString& table);

// Whether value equals one element exactly.
bool IsValueInList(const QVString& value, const QVStringVector& list);

// With an empty day count: both yyyymmdd dates valid and begin not later than end; otherwise the
// count (a whole number, "SDKN031  ;" + count when it is none) bounds the span as well. False with
// the date check's text ("QVCO015  ;...", "QVCO016  ;...", "QVCO017", "QVCO018  ;" + days).
bool CompareDates(const QVString& begin, const QVString& end, const QVString& days,
                  QVString& error);

// The amounts as fixed-point numbers of four decimals: false with "SDKBP05" when the first is
// greater than the second; false with "SDKN002  ;" and the field's name when an amount is no
// number (an optional sign, digits, at most one point, blanks around).
bool CompareAmounts(const QVString& firstName, const QVString& first, const QVString& secondName,
                    const QVString& second, QVString& error);

// False with "SDKN004" when the date sorts (byte-wise, a shorter text before a longer one it
// begins) before the server date.
bool CheckExpectDate(const EngineEnvironment& environment, const QVString& date, QVString& error);

// Whether strtod's number of the value lies within the bounds (inclusive); a blank bound is none.
bool CheckNumberRange(const QVString& value, const QVString& minimum, const QVString& maximum);
