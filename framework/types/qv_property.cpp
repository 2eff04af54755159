#include "framework/types/qv_property.h"

#include <algorithm>

#include "framework/types/line_break_markers.h"
#include "framework/types/qv_string_buffer.h"

namespace {

// Record texts are built in chunks of these sizes.
constexpr int kFirstChunk = 20480;
constexpr int kStepChunk = 10240;

// The bytes [begin, end) of text without blanks (0x20 only) at either end.
std::string TrimmedRange(const std::string& text, size_t begin, size_t end) {
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace

QVProperty::QVProperty(const QVString& text) { FromString(text); }

QVProperty::QVProperty(const QVString& text, const QVString& separator) {
  FromString(text, separator);
}

int QVProperty::FromString(const QVString& text) {
  clear();
  size_t itemStart = 0;
  while (itemStart < text.size()) {
    // An item ends at a ";" directly behind a blank; a ";" at the very start of the text is an
    // ordinary byte.
    size_t itemEnd = text.size();
    size_t next = text.size();
    for (size_t semi = text.find(';', itemStart); semi != std::string::npos;
         semi = text.find(';', semi + 1)) {
      if (semi > 0 && text[semi - 1] == ' ') {
        itemEnd = semi - 1;
        next = semi + 1;
        break;
      }
    }
    const size_t eq = static_cast<size_t>(
        std::find(text.begin() + itemStart, text.begin() + itemEnd, '=') - text.begin());
    if (eq < itemEnd) {
      QVString name(TrimmedRange(text, itemStart, eq));
      if (!name.empty()) {
        (*this)[name] = QVString(RestoreLineBreaks(TrimmedRange(text, eq + 1, itemEnd)));
      }
    }
    itemStart = next;
  }
  return 0;
}

int QVProperty::FromString(const QVString& text, const QVString& separator) {
  if (text.empty() || separator.empty()) return -1;
  const QVStringVector pieces(text, separator, false);
  clear();
  int skipped = 0;
  for (const QVString& rawPiece : pieces) {
    const std::string piece = QVString::Trim(rawPiece);
    const size_t eq = piece.find('=');
    if (piece.empty() || eq == std::string::npos) {
      ++skipped;
      continue;
    }
    QVString name(QVString::Trim(piece.substr(0, eq)));
    if (name.empty()) {
      ++skipped;
      continue;
    }
    (*this)[name] = QVString(QVString::Trim(RestoreLineBreaks(piece.substr(eq + 1))));
  }
  return skipped;
}

QVString QVProperty::ToString(const std::string& separator, bool trailing, bool withKeys) const {
  QVStringBuffer buffer(kFirstChunk, kStepChunk);
  bool first = true;
  for (const auto& [name, value] : *this) {
    if (!first) buffer << separator;
    first = false;
    if (withKeys) buffer << name << "=";
    buffer << EscapeLineBreaks(value);
  }
  if (trailing) buffer << separator;
  return buffer.ToString();
}

bool QVProperty::ContainsKey(const QVString& key) const { return find(key) != end(); }

bool QVProperty::ContainsKeys(const QVStringVector& keys) const {
  for (const QVString& key : keys) {
    if (!ContainsKey(key)) return false;
  }
  return true;
}

QVString QVProperty::GetValue(const QVString& key) const {
  const auto field = find(key);
  return field == end() ? QVString() : field->second;
}

void QVProperty::Merge(const QVProperty& other) {
  Merge(static_cast<const QVMap<QVString, QVString>&>(other));
}

void QVProperty::Merge(const QVMap<QVString, QVString>& other) {
  if (&other == this) return;
  for (const auto& [name, value] : other) (*this)[name] = value;
}

int QVProperty::Compare(const QVStringVector& keys, const std::vector<order_t>& orders,
                        const QVProperty& other) const {
  constexpr int kAfter = 0;
  constexpr int kEqual = 1;
  constexpr int kBefore = 2;
  constexpr int kIncomparable = 3;
  if (keys.empty() || keys.size() != orders.size()) return kIncomparable;
  if (!ContainsKeys(keys) || !other.ContainsKeys(keys)) return kIncomparable;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int order = find(keys[i])->second.compare(other.find(keys[i])->second);
    if (order == 0) continue;
    const bool thisFirst = order < 0;
    if (orders[i] == 0) return thisFirst ? kBefore : kAfter;
    return thisFirst ? kAfter : kBefore;
  }
  return kEqual;
}
