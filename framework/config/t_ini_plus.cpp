#include "framework/config/t_ini_plus.h"

#include <string_view>
#include <utility>

#include "framework/config/ini_names.h"
#include "framework/text/return_codes.h"
#include "framework/types/container_codec.h"
#include "framework/types/line_break_markers.h"
#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"
#include "framework/types/t_string_buffer.h"
#include "framework/types/text_ops.h"

namespace {

constexpr int kFirstChunk = 5120;
constexpr int kChunkStep = 3072;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

constexpr std::string_view kWriter = "TIniPlus";

// A line is trimmed of blanks and has its markers restored before it is read, then a record line
// is cut at every " ;", a part starting with "#" or ";" is skipped and the first "=" ends the
// name; a header "[]" hands its records on to the next one. Raw CRs would be taken for line
// breaks when the text is read with its line breaks prepared.
constexpr unsigned kSectionNameRules =
    ini_names::kNotEmpty | ini_names::kNoCrOrLf | ini_names::kNoMarker;
constexpr unsigned kFieldNameRules = ini_names::kNoCrOrLf | ini_names::kNoMarker |
                                     ini_names::kNoEquals | ini_names::kNoSeparator |
                                     ini_names::kNoCommentStart;

}  // namespace

void TIniPlus::LoadStream(const std::string& text, bool prepareLineBreaks) {
  Clear();
  const std::string working =
      prepareLineBreaks ? ReplaceRetChar(text, g_CRMarker, g_LFMarker) : StrUtil::TrimEx(text);
  std::vector<std::string> lines;
  SplitLines(working, lines);
  std::string current;
  RecordList pending;
  for (const std::string& raw : lines) {
    const std::string line = RestoreLineBreaks(StrUtil::Trim(raw));
    // An empty record is written as " ;" alone, which reads back as the comment ";": such a
    // record is lost in a round trip. The format keeps that.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      if (!current.empty()) {
        sections_[current] = std::move(pending);
        pending.clear();
      }
      current = line.substr(1, line.size() - 2);
    } else {
      Record record;
      ParseString(line, record, g_FieldSeparator);
      pending.push_back(std::move(record));
    }
  }
  // A section without records is kept at the end as everywhere else.
  if (!current.empty()) sections_[current] = std::move(pending);
}

std::string TIniPlus::ToStream() const {
  TStringBuffer buffer(kFirstChunk, kChunkStep);
  for (const auto& [name, records] : sections_) {
    ini_names::Check(kWriter, "section name", name, kSectionNameRules);
    buffer << "[" << name << "]" << g_RecordSeparator;
    buffer << ToString(records, g_FieldSeparator, g_RecordSeparator);
  }
  return buffer.ToString();
}

std::vector<std::string> TIniPlus::ListSectionName() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& section : sections_) names.push_back(section.first);
  return names;
}

TIniPlus::RecordList& TIniPlus::operator[](const std::string& section) {
  return sections_[section];
}

TIniPlus::Record* TIniPlus::RecordAt(RecordList& records, int index) {
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return nullptr;
  return &records[static_cast<size_t>(index)];
}

void TIniPlus::PutField(const std::string& section, const std::string& name, std::string value,
                        int index) {
  RecordList& records = sections_[section];
  if (Record* record = RecordAt(records, index)) {
    (*record)[name] = std::move(value);
  } else {
    records.push_back(Record{{name, std::move(value)}});
  }
}

void TIniPlus::PutProperty(const std::string& section, const Record& record, int index) {
  RecordList& records = sections_[section];
  if (Record* stored = RecordAt(records, index)) {
    if (stored != &record) *stored = record;
  } else {
    records.push_back(record);
  }
}

void TIniPlus::SetVecProperty(const std::string& section, const RecordList& records) {
  RecordList copy(records);  // records may be this very section's list
  sections_[section].swap(copy);
}

std::string TIniPlus::GetField(const std::string& section, const std::string& name, int index) {
  Record record;
  GetProperty(record, section, index);
  const auto it = record.find(name);
  return it == record.end() ? std::string() : it->second;
}

void TIniPlus::GetProperty(Record& out, const std::string& section, int index) {
  const Record* stored = RecordAt(sections_[section], index);
  if (stored == nullptr || stored == &out) return;
  for (const auto& [name, value] : *stored) out[name] = value;
}

int TIniPlus::GetSectionSize(const std::string& section) {
  return static_cast<int>(sections_[section].size());
}

bool TIniPlus::IsSectionExist(const std::string& section) const {
  return sections_.count(section) > 0;
}

void TIniPlus::Add(const TIniPlus& other) {
  if (&other == this) {
    const TIniPlus copy(other);
    Add(copy);
    return;
  }
  for (const auto& [name, records] : other.sections_) {
    RecordList& mine = sections_[name];
    mine.insert(mine.end(), records.begin(), records.end());
  }
}

void TIniPlus::Clear() { sections_.clear(); }

unsigned int TIniPlus::size() const { return static_cast<unsigned int>(sections_.size()); }

std::string TIniPlus::ReplaceRetChar(const std::string& text, const std::string& crReplacement,
                                     const std::string& lfReplacement) {
  if (text.empty()) return std::string();
  const size_t n = text.size();
  // Positions before the start or past the end count as no character.
  const auto at = [&](size_t pos, long offset) -> char {
    const long p = static_cast<long>(pos) + offset;
    return p < 0 || static_cast<size_t>(p) >= n ? '\0' : text[static_cast<size_t>(p)];
  };
  const auto afterRecordEnd = [&](size_t pos) { return at(pos, -2) == ' ' && at(pos, -1) == ';'; };
  TStringBuffer out(kFirstChunk, kChunkStep);
  char previous = '\0';  // the last byte seen that is neither CR nor LF
  size_t copied = 0;     // start of the stretch not yet copied out
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (!IsLineBreak(c)) {
      previous = c;
      ++i;
    } else if (previous == ']') {
      ++i;  // the line break after a section header stays
    } else if (c == '\r') {
      // A CR is taken with the LF after it as one line break. A CR not followed by LF is a line
      // break of its own here, so that the byte after it is never swallowed.
      const size_t width = at(i, 1) == '\n' ? 2 : 1;
      if (at(i, static_cast<long>(width)) == '[' || afterRecordEnd(i)) {
        i += width;
        continue;
      }
      out << text.substr(copied, i - copied) << crReplacement;
      i += width;
      copied = i;
    } else {
      if (at(i, 1) == '[' || afterRecordEnd(i)) {
        ++i;
        continue;
      }
      out << text.substr(copied, i - copied) << lfReplacement;
      ++i;
      copied = i;
    }
  }
  out << text.substr(copied);
  return out.ToString();
}

void TIniPlus::ParseString(const std::string& text, const std::string& separator,
                           std::vector<std::string>& parts) {
  qv::text::SplitAtSeparator(text, separator, parts);
}

void TIniPlus::ParseString(const std::string& line, Record& record, const std::string& separator) {
  record.clear();
  std::vector<std::string> parts;
  ParseString(line, separator, parts);
  for (const std::string& part : parts) {
    if (part.empty() || part[0] == ';' || part[0] == '#') continue;
    const size_t eq = part.find('=');
    if (eq == std::string::npos) continue;
    record[part.substr(0, eq)] = part.substr(eq + 1);
  }
}

// A value holding the field separator " ;" is cut there when the text is read again; the format
// has no escape for it.
std::string TIniPlus::ToString(const Record& record, const std::string& separator,
                               bool trailing) const {
  TStringBuffer buffer(kFirstChunk, kChunkStep);
  bool first = true;
  for (const auto& [name, value] : record) {
    ini_names::Check(kWriter, "field name", name,
                     first ? kFieldNameRules | ini_names::kNoLeadingBlank : kFieldNameRules);
    if (!first) buffer << separator;
    first = false;
    buffer << name << "=" << ConvertReturnToCode(value, g_CRMarker, g_LFMarker);
  }
  if (trailing) buffer << separator;
  return buffer.ToString();
}

std::string TIniPlus::ToString(const RecordList& records, const std::string& separator,
                               const std::string& lineSeparator) const {
  TStringBuffer buffer(kFirstChunk, kChunkStep);
  for (const Record& record : records) buffer << ToString(record, separator, true) << lineSeparator;
  return buffer.ToString();
}
