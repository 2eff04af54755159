/*
 * Runs two field-list checks that stop at the first failure: one looks at a single record, the
 * other compares the records of a whole section.
 */
#include "sdk/engine/required_fields.h"

#include <set>
#include <string>

bool CheckNotNullFields(const QVProperty& record, const DefinitionNameList& fields,
                        QVString& error) {
  for (const std::string& name : fields) {
    const auto field = record.find(name);
    if (field == record.end() || field->second.Trim().empty()) {
      error = "QVCN020  ;" + name;
      return false;
    }
  }
  return true;
}

bool CheckUniqueFieldValues(const EngineEnvironment& environment, const DefinitionNameList& fields,
                            QVPropertyVector& records, QVString& error) {
  if (records.size() <= 1) return true;
  for (const std::string& name : fields) {
    // A fresh set for each field, so equal values in different fields do not collide.
    std::set<std::string> seen;
    for (size_t i = 0; i < records.size(); ++i) {
      // Two records lacking the field both read as empty here, so the second counts as a repeat.
      if (seen.insert(records[i][name]).second) continue;
      error = environment.Translate("SDKN005  ;" + std::to_string(i + 1), true) +
              environment.Translate("SDKN001  ;" + name, false);
      return false;
    }
  }
  return true;
}
