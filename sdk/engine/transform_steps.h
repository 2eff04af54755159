// Transform steps: the TRANSFORM_ITEM list of an interface (m_vecTransformDef) rewrites fields of
// one record of a request or a reply: parameter codes and texts, business modes and aliases, city
// codes, the own-bank flag, rates, company names and error codes. The number conversions
// CONVERT_FLOAT and CONVERT_INT stand in the same list and follow the same item rule
// (number_conversions.h); here they do nothing.
//
// Item rule: an item whose FROM_FIELD is blank is skipped; so is one whose TO_FIELD differs from
// FROM_FIELD and is not blank (a filled target is never overwritten, a transform in place always
// runs). The source value is FROM_FIELD untrimmed; the result is written also when empty. Fields
// are read by element access, so a record gains the fields its items read, empty.
//
//   GET_PARAM_VALUE    the text of the code in table PARAM_FILE, section PARAM_NAME
//   GET_PARAM_KEY      the code of the text there
//   CONVERT_BUSMOD     the alias of BUSMOD, or the mode of an alias, for business code
//                      OTHER_PARAM (else BUSCOD); then CheckBusinessMode, raising its message id
//   GET_CITY_CODE      the city code of the city in the province held by field OTHER_PARAM
//   CONVERT_BANK_FLAG  "Y" when the text holds the own bank's name, else "N"
//   FORMAT_RATE        the value with "%" appended
//   GET_FIRM_NAME      the company name of the company number
//   CONVERT_ERRCOD     the message of the code, alone when OTHER_PARAM is exactly "TRUE"
//
// Threads: the request's thread; only the record is written.
#pragma once

#include "sdk/definitions/request_definition.h"
#include "sdk/engine/engine_environment.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

// Runs the items in list order. Raises TException with the message id when CONVERT_BUSMOD's check
// fails; the items after it are not applied, the value it wrote stays.
void ApplyTransforms(const EngineEnvironment& environment, QVProperty& record,
                     const DefinitionItemList& items);

// Whether an item runs on the record by the item rule above (reads both fields).
bool TransformItemRuns(QVProperty& record, const DefinitionItems& item);

// The text of a code (byValue false) or the code of a text (byValue true) in the table
// "NEWHOSTPARAM", "SYSPARAM" (in section), "CITY" or "NEWCITY" (section not used); empty text for
// any other table name or when nothing is found.
QVString LookupParameter(const EngineEnvironment& environment, const QVString& value,
                         const QVString& section, const QVString& table, bool byValue);

// Writes into target the alias of the mode in source ("BUSMOD") or the mode of the alias in any
// other source, for the business code; a blank code first becomes the record's BUSCOD (the
// caller sees it); nothing is written while the code stays blank.
void ConvertBusinessMode(const EngineEnvironment& environment, QVProperty& record,
                         const QVString& source, const QVString& target, QVString& businessCode);

// Whether the record's BUSMOD (or, when that is blank, its MODALS) is a mode of the user for the
// business code; an empty code first becomes the record's BUSCOD. False with "SDKBP01" (neither
// given), "SDKCM01" (no business code), "SDKCM04" (unknown mode) or "SDKCM02" (unknown alias).
bool CheckBusinessMode(const EngineEnvironment& environment, QVProperty& record,
                       QVString& businessCode, QVString& error);
