/*
 * Parses INI text into a map of sections, edits the entries in memory and writes them back as
 * text. Loading gathers the lines of a block and passes them to the same splitter that AddSection
 * offers to callers; writing first checks each name against what the loader would make of it.
 * Const look-ups leave the map alone, while the editing methods and non-const getters reach a
 * section by indexing and so create it when absent.
 */
#include "framework/config/t_ini.h"

#include <string_view>
#include <utility>

#include "framework/config/ini_names.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"
#include "framework/types/t_string_buffer.h"

namespace {

constexpr std::string_view kWriter = "TIni";

// Lines are trimmed of blanks, and so is a section name between its brackets; lines after a
// header with an empty name are dropped. An entry line is skipped as a comment when it starts
// with "#" or ";", taken for a header when it starts with "[" and ends with "]", and cut at its
// first "=".
constexpr unsigned kSectionNameRules =
    ini_names::kNotEmpty | ini_names::kNoLf | ini_names::kNoBlankAtEnds;
// An empty key passes, since "=v" reads back as an empty key with the value "v".
constexpr unsigned kKeyRules = ini_names::kNoLf | ini_names::kNoEquals | ini_names::kNoBlankAtEnds |
                               ini_names::kNoCommentStart;

// The end of an entry line as the reader sees it: blanks trimmed, then one CR and the blanks
// before it.
std::string_view LineEndAsRead(std::string_view value) {
  const auto trimBlanks = [&] {
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  };
  // Same order as in the loading loop, so "v] \r " ends as "v]" here too; a second CR before the
  // first would stay.
  trimBlanks();
  if (!value.empty() && value.back() == '\r') {
    value.remove_suffix(1);
    trimBlanks();
  }
  return value;
}

void CheckKey(const std::string& key, const std::string& value) {
  ini_names::Check(kWriter, "key", key, kKeyRules);
  const std::string_view end = LineEndAsRead(value);
  // With an empty end the line closes with "=" and cannot read as a header, so "[k" without a
  // value passes.
  if (!key.empty() && key[0] == '[' && !end.empty() && end.back() == ']') {
    ini_names::Refuse(kWriter, "key", key, ini_names::kReadAsHeader);
  }
}

}  // namespace

void TIni::Clear() { sections_.clear(); }

void TIni::LoadFromStream(const std::string& text) {
  Clear();
  std::vector<std::string> lines;
  SplitLines(text, lines);
  std::string current;
  std::vector<std::string> pending;
  const auto flush = [&] {
    // A block without lines is not handed on, because AddSection would create the section even for
    // an empty list.
    if (!current.empty() && !pending.empty()) AddSection(current, pending);
    pending.clear();
  };
  for (const std::string& raw : lines) {
    std::string line = StrUtil::Trim(raw);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      line = StrUtil::Trim(line);
    }
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // The gathered lines belong to the previous name, so they must be stored before current
      // changes.
      flush();
      current = StrUtil::Trim(line.substr(1, line.size() - 2));
    } else if (!current.empty()) {
      pending.push_back(line);
    }
  }
  flush();
}

void TIni::AddSection(const std::string& section, const std::vector<std::string>& lines) {
  AddVecPair(sections_[section], lines);
}

std::string TIni::ToString() const {
  TStringBuffer buffer(5120, 3072);
  for (const auto& [name, entries] : sections_) {
    // A refusal ends the whole call, so no partial text reaches the caller.
    ini_names::Check(kWriter, "section name", name, kSectionNameRules);
    buffer << "[" << name << "]\r\n";
    for (const auto& [key, value] : entries) {
      CheckKey(key, value);
      buffer << key << "=" << value << "\r\n";
    }
  }
  return buffer.ToString();
}

const TIni::EntryList* TIni::FindSection(const std::string& section) const {
  const auto it = sections_.find(section);
  return it == sections_.end() ? nullptr : &it->second;
}

std::string TIni::GetProperty(const std::string& section, const std::string& key) const {
  if (const EntryList* entries = FindSection(section)) {
    for (const auto& entry : *entries) {
      // The first of repeated keys wins. An empty result may also be a stored empty value, which
      // ContainsKey tells apart.
      if (entry.first == key) return entry.second;
    }
  }
  return std::string();
}

bool TIni::ContainsKey(const std::string& section, const std::string& key) const {
  if (const EntryList* entries = FindSection(section)) {
    for (const auto& entry : *entries) {
      if (entry.first == key) return true;
    }
  }
  return false;
}

std::string TIni::GetKey(const std::string& section, const std::string& value) const {
  if (const EntryList* entries = FindSection(section)) {
    for (const auto& entry : *entries) {
      if (entry.second == value) return entry.first;
    }
  }
  return std::string();
}

bool TIni::HasSection(const std::string& section) const {
  const EntryList* entries = FindSection(section);
  // A section created empty by an accessor shows in ListSection but not here.
  return entries != nullptr && !entries->empty();
}

std::vector<std::string> TIni::ListSection() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& section : sections_) names.push_back(section.first);
  return names;
}

int TIni::GetSize() const { return static_cast<int>(sections_.size()); }

std::string TIni::GetSectionName(int index) const {
  auto it = sections_.begin();
  // Walks from the start of the map, so the cost grows with index; with three sections, index 3
  // reaches the end and gives the empty text.
  while (index > 0 && it != sections_.end()) {
    ++it;
    --index;
  }
  return it == sections_.end() ? std::string() : it->first;
}

void TIni::WriteProperty(const std::string& section, const std::string& key,
                         const std::string& value) {
  EntryList& entries = sections_[section];
  for (auto& entry : entries) {
    if (entry.first == key) {
      // Later entries with the same key stay as they are: writing 9 to k=1, k=2 leaves k=9, k=2.
      entry.second = value;
      return;
    }
  }
  entries.emplace_back(key, value);
}

void TIni::AddProperty(const std::string& section, const StringMap& entries) {
  EntryList& list = sections_[section];
  // Keys already present are not looked for, so a pair for one of them becomes a further entry
  // that GetProperty does not reach.
  for (const auto& pair : entries) list.emplace_back(pair.first, pair.second);
}

void TIni::WriteProperty(const std::string& section, const StringMap& entries) {
  sections_.erase(section);
  AddProperty(section, entries);
}

TIni::StringMap TIni::GetSectionAsProperty(const std::string& section) const {
  StringMap map;
  if (const EntryList* entries = FindSection(section)) {
    // Assignment lets the last duplicate win: k=1, k=2 gives "2" here but "1" from GetProperty.
    for (const auto& [key, value] : *entries) map[key] = value;
  }
  return map;
}

TIni::StringMap TIni::GetSectionAsProperty(const std::string& section) {
  sections_[section];  // inserted when absent
  // The const view picks the other overload; without it this call would recurse without end.
  return std::as_const(*this).GetSectionAsProperty(section);
}

TIni::EntryList TIni::GetSection(const std::string& section) { return sections_[section]; }

void TIni::ReplaceSection(const std::string& section, EntryList entries) {
  sections_[section] = std::move(entries);
}

std::vector<std::string> TIni::ListKey(const std::string& section) {
  std::vector<std::string> keys;
  for (const auto& entry : sections_[section]) keys.push_back(entry.first);
  return keys;
}

void TIni::AddVecPair(EntryList& entries, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      // A line without "=" becomes a key with an empty value, which ToString then writes as
      // "key=".
      entries.emplace_back(StrUtil::Trim(line), std::string());
    } else {
      // Only the first "=" splits: "a = b=c" gives the key "a" and the value "b=c".
      entries.emplace_back(StrUtil::Trim(line.substr(0, eq)), StrUtil::Trim(line.substr(eq + 1)));
    }
  }
}
