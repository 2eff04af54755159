/*
 * Turns records into text and back, and looks up, merges and compares their fields. Reading splits
 * the text into name and value pairs and turns line break markers in the values back into line
 * breaks; writing joins the fields in key order and escapes the values again. Names are written as
 * they stand.
 */
#include "framework/types/qv_property.h"

#include <utility>

#include "framework/types/line_break_markers.h"

QVProperty::QVProperty(const QVString& text) { FromString(text); }

QVProperty::QVProperty(const QVString& text, const QVString& separator) {
  FromString(text, separator);
}

int QVProperty::FromString(const QVString& text) {
  clear();
  ForEachRecordItem(text, [this](std::string_view name, std::string_view value) {
    (*this)[QVString(name.data(), name.size())] = QVString(RestoreLineBreaks(std::string(value)));
  });
  return 0;
}

// Returns -1 and leaves the record untouched when either argument is empty, otherwise the number
// of pieces skipped. With ";" the text "A=1;B;=2;C=x=y" gives A and C and returns 2: B has no "=",
// "=2" has no name, and only the first "=" splits. A repeated name keeps its last value.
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

// Without keys the values alone are joined, which FromString cannot read back.
QVString QVProperty::ToString(const std::string& separator, bool trailing, bool withKeys) const {
  // One string of the exact length for the usual record, whose values hold no line feed.
  size_t length = trailing ? separator.size() : 0;
  for (const auto& [name, value] : *this) {
    length += separator.size() + value.size() + (withKeys ? name.size() + 1 : 0);
  }
  std::string text;
  text.reserve(length);
  bool first = true;
  for (const auto& [name, value] : *this) {
    if (!first) text += separator;
    first = false;
    if (withKeys) {
      text += name;
      text += '=';
    }
    if (value.find('\n') == std::string::npos) {
      text += value;
    } else {
      // Markers are longer than the breaks they replace, so the text may outgrow the reserved
      // length here.
      text += EscapeLineBreaks(value);
    }
  }
  if (trailing) text += separator;
  return QVString(std::move(text));
}

bool QVProperty::ContainsKey(const QVString& key) const { return find(key) != end(); }

bool QVProperty::ContainsKeys(const QVStringVector& keys) const {
  for (const QVString& key : keys) {
    if (!ContainsKey(key)) return false;
  }
  return true;
}

// A missing key and an empty value give the same result; ContainsKey tells them apart.
QVString QVProperty::GetValue(const QVString& key) const {
  const auto field = find(key);
  return field == end() ? QVString() : field->second;
}

namespace {

template <class Fields>
void MergeFields(QVProperty& record, const Fields& other) {
  for (const auto& [name, value] : other) record[name] = value;
}

}  // namespace

void QVProperty::Merge(const QVProperty& other) {
  if (&other != this) MergeFields(*this, other);
}

void QVProperty::Merge(const QVMap<QVString, QVString>& other) { MergeFields(*this, other); }

// The first key whose values differ decides, and 0 means after, not equal. With orders {0, 1},
// equal first values and second values "1" here and "2" in other, the result is kAfter.
int QVProperty::Compare(const QVStringVector& keys, const std::vector<order_t>& orders,
                        const QVProperty& other) const {
  constexpr int kAfter = 0;
  constexpr int kEqual = 1;
  constexpr int kBefore = 2;
  constexpr int kIncomparable = 3;
  if (keys.empty() || keys.size() != orders.size()) return kIncomparable;
  // The look-ups below dereference find without a check, so both records must hold every key.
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
