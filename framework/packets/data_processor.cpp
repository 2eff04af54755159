/*
 * Turns the INI text of the format definitions into lookup maps while the object is constructed,
 * and answers the getters from those maps. Each section except the DBF one goes through
 * ImportSection, which fills formats and, for section 20, the ordered name lists as well.
 * GetFieldsDef reads a name list first and then looks the names up in formats, so both must be
 * filled from the same items.
 */
#include "framework/packets/data_processor.h"

#include "framework/config/t_ini.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace {

const char kDbfSection[] = "DBF";
const char kNamedSection[] = "20";
const char kNameSeparator[] = "; ";
constexpr size_t kItemParts = 7;

}  // namespace

DataProcessor::DataProcessor(const std::string& definitionText) {
  TIni ini;
  ini.LoadFromStream(definitionText);
  for (const std::string& section : ini.ListSection()) {
    const std::map<std::string, std::string> pairs = ini.GetSectionAsProperty(section);
    if (section == kDbfSection) {
      // Skips the test for missing pairs below, so an empty DBF section is accepted.
      ProcessDBFFormat(pairs);
      continue;
    }
    if (pairs.empty()) throw TException("QVFR016");
    ImportSection(section, pairs);
  }
}

void DataProcessor::ImportSection(const std::string& section,
                                  const std::map<std::string, std::string>& pairs) {
  for (const auto& [format, value] : pairs) {
    CodecStringList items;
    StringToVector(value, " ;", items);
    // Creates the entry even when the value holds no items, so such a format counts as defined,
    // with no fields.
    FormatFields& fields = formats[section][format];
    std::vector<std::string> names;
    for (const std::string& item : items) {
      if (item.empty()) continue;
      CodecStringList parts;
      StringToVector(item, ":", parts);
      if (parts.size() < kItemParts) throw TException("QVFR016");
      // A name that occurs twice in a format keeps one definition, the later one, but is listed
      // twice in names.
      FldDef& def = fields[parts[0]];
      def.label = parts[1];
      def.optional = parts[2] == "Y";
      def.type = StrUtil::UpperCase(parts[3]);
      def.rule = StrUtil::UpperCase(parts[4]);
      def.minLen = StrUtil::ToInt(parts[5]);
      def.maxLen = StrUtil::ToInt(parts[6]);
      names.push_back(parts[0]);
    }
    if (section == kNamedSection) fieldNames[format] = names;
  }
}

std::string DataProcessor::GetFieldNames(const std::string& format) const {
  const auto it = fieldNames.find(format);
  return it == fieldNames.end() ? std::string() : VectorToString(it->second, kNameSeparator, false);
}

std::string DataProcessor::GetDBFFields(const std::string& key) const {
  const auto it = dbfFields.find(key);
  return it == dbfFields.end() ? std::string() : it->second;
}

void DataProcessor::ProcessDBFFormat(const std::map<std::string, std::string>& pairs) {
  if (&pairs != &dbfFields) dbfFields = pairs;
}

bool DataProcessor::GetFields(const std::string& format, int section,
                              std::vector<std::string>& names) const {
  if (section != 20) return false;
  const auto it = fieldNames.find(format);
  if (it == fieldNames.end()) return false;
  names = it->second;
  return true;
}

bool DataProcessor::GetFieldsDef(const std::string& format, int section,
                                 std::vector<FldDef>& defs) const {
  std::vector<std::string> names;
  if (!GetFields(format, section, names)) return false;
  // Neither at() can miss: a name list exists only for a format that ImportSection also entered in
  // formats, with the same names.
  const FormatFields& fields = formats.at(kNamedSection).at(format);
  for (const std::string& name : names) defs.push_back(fields.at(name));
  return true;
}
