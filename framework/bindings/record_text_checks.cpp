/*
 * Walks a packet section by section, record by record and field by field, and reports the first
 * field whose value would not survive the trip through record text.
 */
#include "framework/bindings/record_text_checks.h"

#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/shared_constants.h"

bool BreaksRecordText(const std::string& value) {
  // The casts give the three constants one pointer type, which the braced list needs to deduce its
  // element type.
  for (const std::string* part : {&static_cast<const std::string&>(g_FieldSeparator),
                                  &static_cast<const std::string&>(g_CRMarker),
                                  &static_cast<const std::string&>(g_LFMarker)}) {
    if (value.find(*part) != std::string::npos) return true;
  }
  return false;
}

std::optional<RecordTextBreak> FindRecordTextBreak(const QVIniPlus& packet) {
  for (const auto& [section, records] : packet) {
    for (const QVProperty& record : records) {
      for (const auto& [name, value] : record) {
        if (BreaksRecordText(value)) return RecordTextBreak{section, name};
      }
    }
  }
  return std::nullopt;
}

std::optional<RecordTextBreak> FindRecordTextBreak(const TIniPlus& packet) {
  TIniPlus copy = packet;  // its section access is not const
  for (const std::string& section : copy.ListSectionName()) {
    for (const TIniPlus::Record& record : copy[section]) {
      for (const auto& [name, value] : record) {
        // Section and name are copied into the result, so it stays valid once the local copy of
        // the packet is gone.
        if (BreaksRecordText(value)) return RecordTextBreak{section, name};
      }
    }
  }
  return std::nullopt;
}
