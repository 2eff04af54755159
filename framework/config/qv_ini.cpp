#include "framework/config/qv_ini.h"

#include <string_view>
#include <utility>

#include "framework/config/ini_names.h"
#include "framework/types/line_break_markers.h"
#include "framework/types/qv_string_vector.h"

namespace {

constexpr std::string_view kWriter = "QVIni";

bool IsHeaderLine(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// What the reader needs of a key to give it back on its own line.
constexpr unsigned kKeyRules = ini_names::kNoLf | ini_names::kNoEquals | ini_names::kNoSeparator |
                               ini_names::kNoBlankAtEnds | ini_names::kNoCommentStart;

}  // namespace

void QVIni::Parse(const QVString& text) {
  clear();
  QVStringVector lines;
  text.SplitLines(lines, false);
  QVString current;
  QVProperty record;
  for (const QVString& line : lines) {
    if (line[0] == ';' || line[0] == '#') continue;
    if (IsHeaderLine(line)) {
      if (!current.empty()) {
        (*this)[current] = std::move(record);
        record.clear();
      }
      current = QVString(line.substr(1, line.size() - 2));
    } else {
      ParseRecordLine(line, record);
    }
  }
  if (!current.empty()) (*this)[current] = std::move(record);
}

// Items are cut at " ;" and trimmed of blanks, so a value holding " ;" or blanks at either end
// does not read back as written; the format has no escape for them.
void QVIni::ParseRecordLine(const QVString& line, QVProperty& record) const {
  const QVStringVector items(line, FieldSeparator(), false);
  for (const QVString& rawItem : items) {
    const QVString item = rawItem.Trim();
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const QVString key = QVString(item.substr(0, eq)).Trim();
    const QVString value = QVString(RestoreLineBreaks(item.substr(eq + 1))).Trim();
    record[key] = value;
  }
}

QVString QVIni::ToString() const {
  std::string out;
  for (const auto& [name, record] : *this) {
    ini_names::Check(kWriter, "section name", name, ini_names::kNotEmpty | ini_names::kNoLf);
    out += '[';
    out += name;
    out += ']';
    out += RecordSeparator();
    // One key=value line per key, with line breaks in values as markers: raw ones would split
    // the entry when read, while the markers come back as CR LF and LF.
    for (const auto& [key, value] : record) {
      ini_names::Check(kWriter, "key", key, kKeyRules);
      const size_t lineStart = out.size();
      out += key;
      out += '=';
      ini_names::AppendValue(out, value);
      if (IsHeaderLine(std::string_view(out).substr(lineStart))) {
        ini_names::Refuse(kWriter, "key", key, ini_names::kReadAsHeader);
      }
      out += RecordSeparator();
    }
  }
  return QVString(std::move(out));
}

QVString QVIni::GetProperty(const QVString& section, const QVString& key) const {
  const auto it = find(section);
  return it == end() ? QVString() : it->second.GetValue(key);
}

bool QVIni::GetSection(const QVString& section, QVProperty& out) const {
  const auto it = find(section);
  if (it == end()) return false;
  out = it->second;
  return true;
}

void QVIni::SetSection(const QVString& section, const QVProperty& record) {
  (*this)[section] = record;
}
