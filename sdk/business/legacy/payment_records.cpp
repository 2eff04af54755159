/*
 * Prepares payment records for sending by running one shared walk, CheckBatch, with a completion
 * function and a rule table for each path. Completion comes first because the rules judge the
 * completed values, for example a branch code found from its display text. Rules are plain
 * function pointers in constant tables, and CheckRules stops at the first that fails by raising
 * its message id. CheckBatch turns that exception into an error record and carries on with the
 * next payment. The reference list lives for one batch only, so repeats across batches are not
 * noticed here.
 */
#include "sdk/business/legacy/payment_records.h"

#include <algorithm>
#include <string>

#include "framework/common/common_helpers.h"
#include "framework/common/payment_field_checks.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/date_value.h"
#include "framework/text/validators.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/dispatch/error_translation.h"

namespace {

// One field rule: the record passes when the predicate holds for the field's value.
struct FieldRule {
  const char* field;
  // The record is passed along for rules that depend on a second field; it is not const because
  // reading a map with [] may insert the key.
  bool (*passes)(const std::string& value, PayRecord& record, TDateTime today);
  const char* message;
};

// Both limits are inclusive, and a Min of 0 lets an empty value pass. The limits are template
// arguments so that each instance fits the passes pointer.
template <size_t Min, size_t Max>
bool LengthBetween(const std::string& value, PayRecord&, TDateTime) {
  return value.size() >= Min && value.size() <= Max;
}
bool NotEmpty(const std::string& value, PayRecord&, TDateTime) { return !value.empty(); }
bool NotBeforeToday(const std::string& value, PayRecord&, TDateTime today) {
  return IsDateAtLeast(value, today);
}
bool ValidTime(const std::string& value, PayRecord&, TDateTime) { return IsTime(value); }
bool AccountNumber(const std::string& value, PayRecord&, TDateTime) { return IsAccount(value); }
// A branch counts as known when the system tables hold a non-empty name for its code.
bool KnownBranch(const std::string& value, PayRecord&, TDateTime) {
  return !legacy::SysProperties().GetC_BbkNbr(value).empty();
}
bool PositiveAmount(const std::string& value, PayRecord&, TDateTime) {
  return IsPositiveAmount(value);
}
// An empty city is refused only if CRTBNK contains the own bank's name; for other banks the field
// may stay empty.
bool CityForOwnBank(const std::string& value, PayRecord& record, TDateTime) {
  return !value.empty() || !ContainsOwnBankName(record["CRTBNK"]);
}
bool EmptyOrEmail(const std::string& value, PayRecord&, TDateTime) {
  return value.empty() || IsEmail(value);
}
bool EmptyOrTelephone(const std::string& value, PayRecord&, TDateTime) {
  return value.empty() || IsTelphone(value);
}
bool EmptyOrListedType(const std::string& value, PayRecord&, TDateTime) {
  return value.empty() || !legacy::SysProperties().GetNewHostParamByKey("NCCPTTYP", value).empty();
}

// Order decides which message the caller sees. DBTACC and CRTACC appear twice, length first, so an
// empty debit account gives SDK0043 and one of fitting length but wrong form gives SDK0142.
constexpr FieldRule kPaymentRules[] = {
    {"YURREF", LengthBetween<1, 30>, "SDK0040"},
    {"EPTDAT", NotBeforeToday, "SDK0052"},
    {"EPTTIM", ValidTime, "SDK0053"},
    {"DBTACC", LengthBetween<1, 35>, "SDK0043"},
    {"DBTACC", AccountNumber, "SDK0142"},
    {"DBTBBK", KnownBranch, "SDK0044"},
    {"CRTACC", LengthBetween<1, 35>, "SDK0045"},
    {"CRTACC", AccountNumber, "SDK0142"},
    {"CRTBBK", KnownBranch, "SDK0148"},
    {"TRSAMT", PositiveAmount, "SDK0046"},
    {"CCYNBR", NotEmpty, "SDK0047"},
    {"NUSAGE", LengthBetween<1, 62>, "SDK0048"},
    {"BUSNAR", LengthBetween<0, 200>, "SDK0049"},
};

// CRTBNK is tested before CTYCOD, whose rule reads it, so a missing bank name is reported as
// SDK0063 before the city is looked at.
constexpr FieldRule kPayRecordRules[] = {
    {"YURREF", LengthBetween<1, 30>, "SDK0051"},
    {"EPTDAT", NotBeforeToday, "SDK0052"},
    {"EPTTIM", ValidTime, "SDK0053"},
    {"DBTACC", LengthBetween<1, 35>, "SDK0054"},
    {"DBTBBK", KnownBranch, "SDK0055"},
    {"TRSAMT", PositiveAmount, "SDK0056"},
    {"CCYNBR", NotEmpty, "SDK0057"},
    {"STLCHN", NotEmpty, "SDK0058"},
    {"NUSAGE", LengthBetween<1, 62>, "SDK0059"},
    {"BUSNAR", LengthBetween<0, 200>, "SDK0060"},
    {"CRTACC", LengthBetween<1, 35>, "SDK0061"},
    {"CRTNAM", LengthBetween<1, 62>, "SDK0062"},
    {"CRTBNK", NotEmpty, "SDK0063"},
    {"CTYCOD", CityForOwnBank, "SDK0064"},
    {"NTFCH1", EmptyOrEmail, "SDK0065"},
    {"NTFCH2", EmptyOrTelephone, "SDK0066"},
    {"CRTSQN", LengthBetween<1, 20>, "SDK0067"},
    {"TRSTYP", EmptyOrListedType, "SDKP001"},
};

template <size_t N>
void CheckRules(PayRecord& record, const FieldRule (&rules)[N]) {
  // The server's date is read once per record, so all rules of that record compare with the same
  // day, independent of the local clock.
  const TDateTime today = DateStrToDateTime(legacy::ServerDate());
  for (const FieldRule& rule : rules) {
    const std::string value = record[rule.field];
    if (!rule.passes(value, record, today)) throw TException(rule.message);
  }
}

void FillWhenEmpty(PayRecord& record, const char* field, const std::string& value) {
  if (record[field].empty()) record[field] = value;
}

// The completions both paths share: the debit branch and the currency from their display texts,
// the date and the time.
void CompleteCommonFields(PayRecord& record) {
  TSysProperty& properties = legacy::SysProperties();
  // The display text is consulted only when the code is empty; a code from the caller wins. If the
  // lookup finds nothing, the field stays empty and the rules refuse it.
  if (record["DBTBBK"].empty()) record["DBTBBK"] = properties.GetBbkNbr(record["C_DBTBBK"]);
  if (record["CCYNBR"].empty()) record["CCYNBR"] = properties.GetCcyNbr(record["C_CCYNBR"]);
}

// An empty date becomes the server's current date, which keeps it in line with the NotBeforeToday
// rule that uses the same source.
void CompleteDateAndTime(PayRecord& record) {
  if (record["EPTDAT"].empty()) record["EPTDAT"] = legacy::ServerDate();
  FillWhenEmpty(record, "EPTTIM", "000000");
}

void CompletePayment(PayRecord& record) {
  CompleteCommonFields(record);
  if (record["CRTBBK"].empty()) {
    record["CRTBBK"] = legacy::SysProperties().GetBbkNbr(record["C_CRTBBK"]);
  }
  CompleteDateAndTime(record);
}

void CompletePayRecord(PayRecord& record) {
  TSysProperty& properties = legacy::SysProperties();
  CompleteCommonFields(record);
  if (record["STLCHN"].empty()) {
    record["STLCHN"] = properties.GetNewHostParamByValue("NCBUSLVL", record["C_STLCHN"]);
  }
  CompleteDateAndTime(record);
  FillWhenEmpty(record, "CRTSQN", "0");
  std::string city = record["CTYCOD"];
  // Two lookups are tried in turn, each only while the city code is still empty. If both find
  // nothing, CTYCOD stays empty and CityForOwnBank decides whether that matters.
  if (city.empty()) city = properties.GetCtyCod(record["CRTPVC"], record["CRTCTY"], false);
  if (city.empty()) city = properties.GetShortCtyCod(record["CRTPVC"], record["CRTCTY"]);
  record["CTYCOD"] = city;
  // The address is rebuilt from province, city and district every time, replacing a CRTADR the
  // caller supplied.
  record["CRTADR"] = record["CRTPVC"] + record["CRTCTY"] + record["CRTDTR"];
  // The reference stays valid although reading CRTBNK below may insert a key, because std::map
  // does not move its elements.
  std::string& ownBank = record["BNKFLG"];
  if (ownBank.empty()) {
    ownBank = ContainsOwnBankName(record["CRTBNK"]) ? "Y" : "N";
  } else if (ownBank != "Y" && ownBank != "N") {
    // Raised during completion, so CheckBatch catches it like a failed rule and this record's
    // field rules are not run.
    throw TException("SDK0154");
  }
}

// The walk both twins share: numbering, completion, field rules and the repeated reference; a
// TException refuses the record and the walk goes on.
template <size_t N>
bool CheckBatch(PayRecordList& records, PayRecordList& errors, void (*complete)(PayRecord&),
                const FieldRule (&rules)[N]) {
  errors.clear();
  std::vector<std::string> references;
  bool passed = true;
  for (size_t i = 0; i < records.size(); ++i) {
    PayRecord& record = records[i];
    try {
      // The number follows the position in the list and replaces what the caller gave; the third
      // record gets 0000000003. It is set before anything can fail, so the error record can carry
      // it.
      record["SQRNBR"] = StrUtil::FillChar(std::to_string(i + 1), 10, '0', false);
      complete(record);
      CheckRules(record, rules);
      const std::string& reference = record["YURREF"];
      // Only accepted references are remembered. With A, a refused B, C and C again, the list
      // holds A and C, so the fourth record is refused with position 2, although the first C is
      // record 3.
      const auto found = std::find(references.begin(), references.end(), reference);
      if (found != references.end()) {
        throw TException(legacy::MessageWithArguments(
            "SDK0050", reference, std::to_string(found - references.begin() + 1)));
      }
      // Reached only by a record that passed everything; a refused record does not block a later
      // one with the same reference.
      references.push_back(reference);
    } catch (const TException& e) {
      // Only TException is turned into an error record. Any other exception leaves the function
      // and ends the walk.
      errors.push_back({{"SQRNBR", record["SQRNBR"]},
                        {"YURREF", record["YURREF"]},
                        {"ERRTXT", TranslateErrorMessage(e.GetMessage(), false)}});
      passed = false;
    }
  }
  return passed;
}

}  // namespace

// Checks without completing: a caller using this directly must have filled the codes, date and
// time beforehand.
void CheckPaymentFields(PayRecord& record) { CheckRules(record, kPaymentRules); }

bool CheckPaymentBatch(PayRecordList& records, PayRecordList& errors) {
  return CheckBatch(records, errors, &CompletePayment, kPaymentRules);
}

void CheckPayRecordFields(PayRecord& record) { CheckRules(record, kPayRecordRules); }

bool CheckPayRecordBatch(PayRecordList& records, PayRecordList& errors) {
  return CheckBatch(records, errors, &CompletePayRecord, kPayRecordRules);
}
