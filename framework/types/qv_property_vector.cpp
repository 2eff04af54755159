#include "framework/types/qv_property_vector.h"

#include <utility>

#include "framework/types/qv_string_buffer.h"
#include "framework/types/shared_chunks.h"
#include "framework/types/shared_constants.h"

namespace {

constexpr int kFirstChunk = 20480;
constexpr int kStepChunk = 10240;

// A line of the table text is a comment when its first byte other than blank or TAB is "#" or ";".
bool IsCommentLine(const std::string& text, size_t begin, size_t end) {
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  return begin < end && (text[begin] == '#' || text[begin] == ';');
}

}  // namespace

QVPropertyVector::~QVPropertyVector() {
  SharedChunks::GiveBacks giveBacks;
  for (QVProperty& row : *this) row.ClearInto(giveBacks);
}

QVPropertyVector::QVPropertyVector(const QVString& text, const QVString& fieldSeparator,
                                   const QVString& recordSeparator) {
  if (fieldSeparator == g_FieldSeparator && recordSeparator == g_RecordSeparator) {
    FromString(text);
  } else {
    FromString(text, fieldSeparator, recordSeparator);
  }
}

int QVPropertyVector::FromString(const QVString& text) {
  clear();
  if (text.empty()) return 0;
  if (text.find('\n') == std::string::npos) {
    emplace_back(text);
    return 0;
  }
  // Every line, the one after the last LF included, is read by the same rules; so a text whose
  // first line break comes at once gives no row with a line break inside its first name.
  size_t start = 0;
  while (start <= text.size()) {
    size_t lf = text.find('\n', start);
    const bool lastLine = lf == std::string::npos;
    if (lastLine) lf = text.size();
    size_t end = lf;
    if (!lastLine && end > start && text[end - 1] == '\r') --end;
    if (end - start >= 2 && !IsCommentLine(text, start, end)) {
      emplace_back(QVString(text.substr(start, end - start)));
    }
    if (lastLine) break;
    start = lf + 1;
  }
  return 0;
}

int QVPropertyVector::FromString(const QVString& text, const QVString& fieldSeparator,
                                 const QVString& recordSeparator) {
  clear();
  const QVStringVector lines(text, recordSeparator, false);
  int result = 0;
  for (const QVString& rawLine : lines) {
    const QVString line(QVString::Trim(rawLine));
    if (line.empty()) {
      emplace_back();
      continue;
    }
    if (line[0] == '#') continue;
    QVProperty row;
    result += row.FromString(line, fieldSeparator);
    push_back(std::move(row));
  }
  return result;
}

QVString QVPropertyVector::ToString(const std::string& recordSeparator) const {
  QVStringBuffer buffer(kFirstChunk, kStepChunk);
  for (const QVProperty& row : *this) {
    buffer << row.ToString(g_FieldSeparator, false, true) << recordSeparator;
  }
  return buffer.ToString();
}

int QVPropertyVector::Find(const QVString& key, const QVString& value, unsigned start,
                           bool exact) const {
  for (size_t i = start; i < size(); ++i) {
    const QVString field = (*this)[i].GetValue(key);
    const bool match = exact ? field == value : field.find(value) != std::string::npos;
    if (match) return static_cast<int>(i);
  }
  return -1;
}

void QVPropertyVector::Sort(const QVString& key, order_t order) {
  QVStringVector keys;
  keys.push_back(key);
  Sort(keys, order);
}

void QVPropertyVector::Sort(const QVStringVector& keys, order_t order) {
  Sort(keys, std::vector<order_t>(keys.size(), order));
}

// Selection sort, pass by pass from the back: each pass finds the first of the rows that belong
// furthest back (Compare gives 0, "belongs after", only against a strictly earlier-sorting row)
// and swaps it into the last open place. Peers rely on the resulting order of equal rows: three
// equal rows A1, A2, A3 come out as A2, A3, A1. Without usable keys (none, or keys and orders of
// different length) the passes would still rotate the rows, so they are not run: the rows keep
// their order.
void QVPropertyVector::Sort(const QVStringVector& keys, const std::vector<order_t>& orders) {
  QVPropertyVector held;
  RemoveWithoutKeys(keys, &held);
  const bool comparable = !keys.empty() && keys.size() == orders.size();
  const size_t n = comparable ? size() : 0;
  for (size_t pass = 0; pass + 1 < n; ++pass) {
    const size_t last = n - 1 - pass;
    size_t best = 0;
    for (size_t j = 0; j <= last; ++j) {
      if ((*this)[j].Compare(keys, orders, (*this)[best]) == 0) best = j;
    }
    if (best != last) std::swap((*this)[best], (*this)[last]);
  }
  for (QVProperty& row : held) push_back(std::move(row));
}

int QVPropertyVector::RemoveWithoutKeys(const QVStringVector& keys, QVPropertyVector* removed) {
  if (removed == this) removed = nullptr;
  if (removed != nullptr) removed->clear();
  QVPropertyVector kept;
  int count = 0;
  for (QVProperty& row : *this) {
    if (row.ContainsKeys(keys)) {
      kept.push_back(std::move(row));
      continue;
    }
    ++count;
    if (removed != nullptr) removed->push_back(std::move(row));
  }
  swap(kept);
  return count;
}

bool QVPropertyVector::Swap(unsigned i, unsigned j) {
  if (i >= size() || j >= size() || i == j) return false;
  std::swap((*this)[i], (*this)[j]);
  return true;
}

int QVPropertyVector::Append(const QVPropertyVector& other) {
  const QVPropertyVector copy = other;  // appending a table to itself doubles it once
  insert(end(), copy.begin(), copy.end());
  return static_cast<int>(copy.size());
}

QVStringVector2D::QVStringVector2D(const QVPropertyVector& records, const QVString& columns,
                                   const QVString& separator) {
  const QVStringVector names(columns, separator, false);
  push_back(names);
  for (const QVProperty& record : records) {
    QVStringVector row;
    row.reserve(names.size());
    for (const QVString& name : names) row.push_back(record.GetValue(name));
    push_back(std::move(row));
  }
}
