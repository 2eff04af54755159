/*
 * Builds a form's text map from the rows of its class chain and answers look-ups on it.
 * LoadComponentsStrings asks FormClassChain which classes count, loads each through the given
 * loader and merges from the most distant ancestor down, so the nearest class has the last word.
 * The look-ups then only read the merged map.
 */
#include "forms/form_text_map.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "forms/form_strings.h"
#include "framework/resources/resource_databases.h"

namespace forms {
namespace {

constexpr std::array<std::string_view, 4> kChainEnds = {"TBaseTemplateFrm", "TForm", "TFrame",
                                                        "TObject"};

// A row's value of key, and whether the row has it.
const QVString* RowValue(const QVProperty& row, const char* key) {
  // The pointer leads into the row itself and is valid only as long as the row is unchanged.
  const auto found = row.find(key);
  return found == row.end() ? nullptr : &found->second;
}

QVString PropertyOf(const QVProperty& row) {
  const QVString* property = RowValue(row, "property");
  return property == nullptr ? QVString() : *property;
}

// One body serves both FindPropertyRow overloads: the return type is a const pointer for const
// rows and a mutable one otherwise. The decltype is not evaluated, so empty rows are fine.
template <typename Rows>
auto FindRow(Rows& rows, const std::string& property) -> decltype(&rows[0]) {
  for (auto& row : rows) {
    if (PropertyOf(row) == property) return &row;
  }
  return nullptr;
}

// A replaced row keeps its position and a new one goes to the end. The search covers rows appended
// in this same call, so if added holds two new rows of one property, the later one wins.
void MergeSection(QVPropertyVector& merged, const QVPropertyVector& added) {
  for (const QVProperty& row : added) {
    if (QVProperty* same = FindPropertyRow(merged, PropertyOf(row))) {
      *same = row;
    } else {
      merged.push_back(row);
    }
  }
}

}  // namespace

FormStringsLoader DatabaseFormStrings(std::string appName) {
  // The loader owns its copy of the name and can outlive the caller's string.
  return [appName = std::move(appName)](const std::string& formId, FormTextMap& map) {
    LoadFormStrings(appName, GetCurrentCharset(), formId, map);
  };
}

// An ancestry of "TMyFrm", "TMyBaseFrm", "TForm", "TObject" gives "TMyFrm", "TMyBaseFrm". For
// "TForm" alone the chain is "TForm", since index 0 is exempt from the stop.
std::vector<std::string> FormClassChain(const std::vector<std::string>& ancestry) {
  std::vector<std::string> chain;
  for (size_t i = 0; i < ancestry.size(); ++i) {
    const bool end =
        std::find(kChainEnds.begin(), kChainEnds.end(), ancestry[i]) != kChainEnds.end();
    // The component's own class is always taken; the walk stops at the first ancestor that ends it.
    if (i > 0 && end) break;
    chain.push_back(ancestry[i]);
  }
  return chain;
}

FormTextMap LoadComponentsStrings(const std::vector<std::string>& ancestry,
                                  const FormStringsLoader& load) {
  const std::vector<std::string> chain = FormClassChain(ancestry);
  FormTextMap result;
  // The chain is nearest first, so it is walked backwards: if "TMyBaseFrm" and "TMyFrm" both have
  // a "Caption" for one control, the row of "TMyFrm" comes later and replaces the other.
  for (auto name = chain.rbegin(); name != chain.rend(); ++name) {
    // A new map for each class is needed because the loader may empty the map it is given, as
    // LoadFormStrings does; loading straight into result would lose the ancestors' rows.
    FormTextMap fresh;
    load(*name, fresh);
    for (const auto& [key, rows] : fresh) {
      const auto known = result.find(key);
      if (known == result.end()) {
        // Taken without merging, so repeated rows of one property stay in the section.
        // GetPropertyContent then gives the first of them, CollectPropertyPrefix the last.
        result[key] = rows;
      } else {
        MergeSection(known->second, rows);
      }
    }
  }
  return result;
}

const QVPropertyVector& FindControlRows(const FormTextMap& map, const std::string& controlKey) {
  // Static because a reference to it is returned. Otherwise the reference leads into map, which
  // has to outlive its use.
  static const QVPropertyVector kNoRows;
  const auto found = map.find(controlKey);
  return found == map.end() ? kNoRows : found->second;
}

QVString GetPropertyContent(const QVPropertyVector& rows, const std::string& property) {
  for (const QVProperty& row : rows) {
    const QVString* name = RowValue(row, "property");
    const QVString* content = RowValue(row, "content");
    // A matching row without content does not end the search; a later complete row can still
    // answer.
    if (name != nullptr && content != nullptr && *name == property) return *content;
  }
  return QVString();
}

QVString GetControlPropertyContent(const FormTextMap& map, const std::string& controlKey,
                                   const std::string& property) {
  return GetPropertyContent(FindControlRows(map, controlKey), property);
}

QVProperty CollectPropertyPrefix(const QVPropertyVector& rows, const std::string& prefix) {
  QVProperty collected;
  for (const QVProperty& row : rows) {
    const QVString* name = RowValue(row, "property");
    const QVString* content = RowValue(row, "content");
    if (name == nullptr || content == nullptr) continue;
    // A name shorter than the prefix compares unequal, so "Item" is not collected for "Items"; an
    // empty prefix collects each complete row.
    if (name->compare(0, prefix.size(), prefix) == 0) collected[*name] = *content;
  }
  return collected;
}

const QVProperty* FindPropertyRow(const QVPropertyVector& rows, const std::string& property) {
  return FindRow(rows, property);
}

QVProperty* FindPropertyRow(QVPropertyVector& rows, const std::string& property) {
  return FindRow(rows, property);
}

}  // namespace forms
