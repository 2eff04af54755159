// Rows of the form-text database for the tests that need no database: one row, and a loader over
// rows kept per class that records the classes asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "forms/form_text_map.h"

namespace forms_test {

inline QVProperty Row(const std::string& control, const std::string& property,
                      const std::string& content) {
  QVProperty row;
  row["control"] = control;
  row["property"] = property;
  row["content"] = content;
  return row;
}

struct ClassRows {
  std::map<std::string, std::vector<QVProperty>> rows;
  std::vector<std::string> asked;

  forms::FormStringsLoader Loader() {
    return [this](const std::string& formId, forms::FormTextMap& map) {
      asked.push_back(formId);
      map.clear();
      for (const QVProperty& row : rows[formId]) map[row.find("control")->second].push_back(row);
    };
  }
};

}  // namespace forms_test
