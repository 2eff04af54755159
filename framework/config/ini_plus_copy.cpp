/*
 * Converts a packet between its two section-and-record forms by rebuilding each record field by
 * field, emptying the target before anything is copied.
 */
#include "framework/config/ini_plus_copy.h"

#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini_plus.h"

void CopyTIniPlusToPacket(const TIniPlus& source, QVIniPlus& target) {
  target.clear();
  // TIniPlus's readers create missing sections; a copy keeps the source untouched.
  TIniPlus reader = source;
  for (const std::string& section : source.ListSectionName()) {
    QVPropertyVector records;
    for (const TIniPlus::Record& record : reader[section]) {
      QVProperty copy;
      for (const auto& [key, value] : record) copy[QVString(key)] = QVString(value);
      records.push_back(std::move(copy));
    }
    target.SetVecProperty(QVString(section), records);
  }
}

void CopyPacketToTIniPlus(const QVIniPlus& source, TIniPlus& target) {
  target.Clear();
  for (const auto& [section, records] : source) {
    // For a section without records this loop never runs, so PutProperty is not called and the
    // name is lost: a trip to the packet form and back drops empty sections.
    for (size_t i = 0; i < records.size(); ++i) {
      TIniPlus::Record copy;
      for (const auto& [key, value] : records[i]) copy[key] = value;
      target.PutProperty(section, copy, static_cast<int>(i));
    }
  }
}
