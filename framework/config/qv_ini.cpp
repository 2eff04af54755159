#include "framework/config/qv_ini.h"

#include "framework/types/line_break_markers.h"
#include "framework/types/qv_string_buffer.h"
#include "framework/types/qv_string_vector.h"

void QVIni::Parse(const QVString& text) {
  clear();
  QVStringVector lines;
  text.SplitLines(lines, false);
  QVString current;
  QVProperty record;
  for (const QVString& line : lines) {
    if (line[0] == ';' || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      if (!current.empty()) {
        (*this)[current] = record;
        record.clear();
      }
      current = QVString(line.substr(1, line.size() - 2));
    } else {
      ParseRecordLine(line, record);
    }
  }
  if (!current.empty() && !record.empty()) (*this)[current] = record;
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
  QVStringBuffer buffer(20480, 10240);
  for (const auto& [name, record] : *this) {
    buffer << "[" << name << "]" << RecordSeparator();
    // One key=value line per key, in the record text's escaping: raw line breaks would split
    // the entry when read, while the markers come back as CR LF and LF.
    if (!record.empty()) buffer << record.ToString(RecordSeparator(), true, true);
  }
  return buffer.ToString();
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
