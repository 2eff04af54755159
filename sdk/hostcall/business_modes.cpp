/*
 * Reads the user's mode records anew for each look-up and scans them linearly, keeping nothing
 * between calls. The look-ups that return a field share one scan, whose parameters say which field
 * to match, which to return and whether the step counts. The two resolving functions share one
 * routine and differ only in the look-up they pass in. That routine makes its checks before its
 * first write, so a failed check leaves the request as it was.
 */
#include "sdk/hostcall/business_modes.h"

#include <functional>

#include "framework/system/t_user_info.h"
#include "framework/types/qv_property_vector.h"

namespace {

// The user's table; empty when the store does not hold one.
QVPropertyVector ReadModeTable() {
  QVPropertyVector table;
  try {
    TUserInfo().GetVpAuty(table);
  } catch (...) {
    // A read that raises midway may have left some records behind; clearing makes it count as no
    // table at all.
    table.clear();
  }
  return table;
}

// The value of a field; empty text when the record lacks it (the record is not changed).
QVString FieldOf(const QVProperty& record, const char* name) {
  const auto it = record.find(name);
  return it == record.end() ? QVString() : QVString(it->second);
}

// The wanted field of the first record of the code whose match field equals the value.
QVString FindFirst(const QVString& businessCode, const char* matchField, const QVString& value,
                   const char* wantedField, bool operationsOnly) {
  for (const QVProperty& record : ReadModeTable()) {
    if (FieldOf(record, "BUSCOD") != businessCode) continue;
    if (operationsOnly && FieldOf(record, "OPRSTP") != kBusinessOperationStep) continue;
    // The first match ends the search even when its wanted field is missing, so an empty result
    // means either no match or a match without that field.
    if (FieldOf(record, matchField) == value) return FieldOf(record, wantedField);
  }
  return QVString();
}

using ModeLookup = std::function<QVString(const QVString&, const QVString&)>;

bool Resolve(QVIniPlus& request, const QVString& section, const QVString& businessCode,
             QVString& error, const ModeLookup& lookup) {
  QVProperty first;
  request.GetProperty(first, section, 0);
  // Only these copies are trimmed: a BUSMOD of " 7 " counts as given and stays " 7 " in the
  // request, while an alias " A " is looked up as "A".
  const QVString number = QVString(FieldOf(first, "BUSMOD")).Trim();
  const QVString alias = QVString(FieldOf(first, "MODALS")).Trim();
  if (number.empty() && alias.empty()) {
    error = "SDKBP01";
    return false;
  }
  if (businessCode.empty()) {
    error = "SDKCM01";
    return false;
  }
  if (number.empty()) {
    const QVString found = lookup(businessCode, alias);
    if (found.empty()) {
      error = "SDKCM02";
      return false;
    }
    request.PutField(section, "BUSMOD", found, 0);
  }
  request.PutField(section, "BUSCOD", businessCode, 0);
  return true;
}

}  // namespace

bool UserHasBusiness(const QVString& businessCode) {
  for (const QVProperty& record : ReadModeTable()) {
    if (FieldOf(record, "BUSCOD") == businessCode) return true;
  }
  return false;
}

QVString LookupBusinessMode(const QVString& businessCode, const QVString& alias) {
  return FindFirst(businessCode, "MODALS", alias, "BUSMOD", true);
}

QVString LookupModeAlias(const QVString& businessCode, const QVString& modeNumber) {
  return FindFirst(businessCode, "BUSMOD", modeNumber, "MODALS", true);
}

QVString LookupBusinessModeAnyStep(const QVString& businessCode, const QVString& alias) {
  return FindFirst(businessCode, "MODALS", alias, "BUSMOD", false);
}

bool ResolveBusinessMode(QVIniPlus& request, const QVString& section, const QVString& businessCode,
                         QVString& error) {
  return Resolve(request, section, businessCode, error, LookupBusinessMode);
}

bool ResolveBusinessModeAnyStep(QVIniPlus& request, const QVString& section,
                                const QVString& businessCode, QVString& error) {
  return Resolve(request, section, businessCode, error, LookupBusinessModeAnyStep);
}
