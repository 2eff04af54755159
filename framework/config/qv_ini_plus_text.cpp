// The packet text of QVIniPlus: Parse and ToString. Packets reach a megabyte, so both work in
// place: the reader looks at each line once and builds every record where it is kept, the writer
// appends to one string.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "framework/config/ini_names.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/types/line_break_markers.h"

namespace {

constexpr std::string_view kWriter = "QVIniPlus";

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The end of the line that starts at start: the position of its LF, or the end of the text.
size_t LineEnd(std::string_view text, size_t start) {
  const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
  return lf == nullptr ? text.size()
                       : static_cast<size_t>(static_cast<const char*>(lf) - text.data());
}

// The section name of a header line (the line without its LF), or none. A header is a line whose
// first byte other than blanks and tabs is "[" and in which a "]" is followed only by blanks,
// tabs and CRs; the name lies between them, unchanged. A byte other than those after a closing
// "]" cancels the header and closes nothing itself, so "[a]]" and "[a]x" are no headers while a
// later "]" closes anew: "[a]x]" names "a]x".
std::optional<std::string_view> HeaderName(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsBlankOrTab(line[i])) ++i;
  if (i == line.size() || line[i] != '[') return std::nullopt;
  const size_t nameStart = i + 1;
  size_t nameEnd = nameStart;
  bool closed = false;
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (closed) {
      if (!IsBlankOrTab(c) && c != '\r') closed = false;
    } else if (c == ']') {
      nameEnd = i;
      closed = true;
    }
  }
  if (!closed) return std::nullopt;
  return line.substr(nameStart, nameEnd - nameStart);
}

QVString FieldValue(std::string_view value) {
  return QVString(value.find("<+") == std::string_view::npos
                      ? std::string(value)
                      : RestoreLineBreaks(std::string(value)));
}

// Sets one field; a later name wins. Records written by ToString list their names in order, so
// the end of the record is the usual place of a new field. emplace_hint settles the place with
// one comparison where try_emplace with a hint makes four (it looks for the place twice); a name
// given twice, which is rare, costs a node and a second reading of the value instead.
void StoreField(QVProperty& record, std::string_view name, std::string_view value) {
  const size_t fields = record.size();
  const auto it =
      record.emplace_hint(record.end(), QVString(name.data(), name.size()), FieldValue(value));
  if (record.size() == fields) it->second = FieldValue(value);
}

// One record line (see ForEachRecordItem); markers in values are restored.
void ReadRecord(std::string_view line, QVProperty& record) {
  ForEachRecordItem(line, [&record](std::string_view name, std::string_view value) {
    StoreField(record, name, value);
  });
}

void AddRecord(std::string_view line, QVPropertyVector& records) {
  records.emplace_back();
  ReadRecord(line, records.back());
}

// The records of a section body. Comment lines (first byte other than blanks and tabs "#" or ";")
// give nothing, nor do lines shorter than two bytes, except that a body of one line without LF
// that is no comment gives one record whatever its length.
void ReadTable(std::string_view body, QVPropertyVector& records) {
  records.clear();
  if (body.empty()) return;
  if (LineEnd(body, 0) == body.size()) {
    if (!ini_names::StartsAsComment(body)) AddRecord(body, records);
    return;
  }
  records.reserve(static_cast<size_t>(std::count(body.begin(), body.end(), '\n')) + 1);
  for (size_t start = 0; start <= body.size();) {
    const size_t end = LineEnd(body, start);
    size_t contentEnd = end;
    if (end < body.size() && contentEnd > start && body[contentEnd - 1] == '\r') --contentEnd;
    const std::string_view line = body.substr(start, contentEnd - start);
    if (line.size() >= 2 && !ini_names::StartsAsComment(line)) AddRecord(line, records);
    start = end + 1;
  }
}

constexpr unsigned kFieldNameRules = ini_names::kNotEmpty | ini_names::kNoLf |
                                     ini_names::kNoEquals | ini_names::kNoSeparator |
                                     ini_names::kNoBlankAtEnds;

void CheckSectionName(const QVString& name) {
  ini_names::Check(kWriter, "section name", name, ini_names::kNoLf);
  const std::string line = "[" + name + "]";
  const auto read = HeaderName(line);
  if (!read || *read != name) {
    ini_names::Refuse(kWriter, "section name", name, "it reads back as another section name");
  }
}

// What the record reader needs of a field name to give it back: not empty, no "=", LF or " ;",
// no blank at either end; and the first name of a record must not start the line as a comment.
void CheckFieldName(const QVString& name, bool first) {
  // The usual name holds none of the bytes these rules look at: one short loop settles it.
  const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return c == '=' || c == '\n' || c == ' ';
  });
  if (plain && !(first && (name[0] == '#' || name[0] == ';' || name[0] == '\t'))) return;
  ini_names::Check(kWriter, "field name", name,
                   first ? kFieldNameRules | ini_names::kNoCommentAfterTabs : kFieldNameRules);
}

}  // namespace

// The text is taken line by line. A header line ends the body of the section before it (its last
// line ends before the LF, and one CR, of the line before the header) and starts a new section;
// the last body runs to the end of the text. Text before the first header is ignored; a name read
// twice keeps its later body.
void QVIniPlus::Parse(const QVString& text) {
  clear();
  const std::string_view all(text);
  QVPropertyVector* pending = nullptr;
  size_t bodyStart = 0;
  size_t previousContentEnd = 0;  // one past the content of the previous line
  for (size_t start = 0;;) {
    const size_t end = LineEnd(all, start);
    if (const auto name = HeaderName(all.substr(start, end - start))) {
      if (pending != nullptr) {
        ReadTable(all.substr(bodyStart,
                             previousContentEnd > bodyStart ? previousContentEnd - bodyStart : 0),
                  *pending);
      }
      pending = &try_emplace(QVString(name->data(), name->size())).first->second;
      pending->clear();
      bodyStart = end + 1;
    }
    if (end == all.size()) break;
    previousContentEnd = end > start && all[end - 1] == '\r' ? end - 1 : end;
    start = end + 1;
  }
  if (pending != nullptr && bodyStart <= all.size()) ReadTable(all.substr(bodyStart), *pending);
}

// The length of the text when no value needs markers: one pass over the names and values, so
// that the text is built in one allocation instead of being copied as it grows.
size_t QVIniPlus::TextLength() const {
  const size_t separator = FieldSeparator().size();
  const size_t lineEnd = RecordSeparator().size();
  size_t length = 0;
  for (const auto& [name, records] : *this) {
    length += name.size() + 2 + lineEnd;
    for (const QVProperty& record : records) {
      length += lineEnd;
      for (const auto& [key, value] : record) length += key.size() + 1 + value.size() + separator;
    }
  }
  return length;
}

QVString QVIniPlus::ToString() const {
  std::string out;
  out.reserve(TextLength());
  for (const auto& [name, records] : *this) {
    CheckSectionName(name);
    out += '[';
    out += name;
    out += ']';
    out += RecordSeparator();
    for (const QVProperty& record : records) {
      const size_t lineStart = out.size();
      bool first = true;
      for (const auto& [key, value] : record) {
        CheckFieldName(key, first);
        if (!first) out += FieldSeparator();
        first = false;
        out += key;
        out += '=';
        ini_names::AppendValue(out, value);
      }
      // A record whose line reads as a header, as {"[": "]"} does.
      if (!record.empty() && HeaderName(std::string_view(out).substr(lineStart))) {
        ini_names::Refuse(kWriter, "field name", record.begin()->first, ini_names::kReadAsHeader);
      }
      // A record without fields is an empty line, which the reader skips: an empty record does
      // not survive a round trip. Values holding " ;" are cut there when read, values with blanks
      // at their ends lose them. The format keeps all three.
      out += RecordSeparator();
    }
  }
  return QVString(std::move(out));
}
