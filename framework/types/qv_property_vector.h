// QVPropertyVector: the table, an ordered list of records. It crosses modules as its table text,
// one record text per line, each line ended by CR LF. Rows keep the order they were added in until
// Sort or Swap changes it; rows need not share fields. A table belongs to one thread.
#pragma once

#include <string>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/qv_string_vector.h"
#include "framework/types/qv_vector.h"

class QVPropertyVector : public QVVector<QVProperty> {
 public:
  QVPropertyVector() = default;
  QVPropertyVector(const QVPropertyVector&) = default;
  QVPropertyVector(QVPropertyVector&&) noexcept = default;
  QVPropertyVector& operator=(const QVPropertyVector&) = default;
  QVPropertyVector& operator=(QVPropertyVector&&) noexcept = default;
  // The rows' blocks carved out of shared chunks (a read packet's) go back chunk by chunk.
  ~QVPropertyVector();
  // With " ;" and CR LF, FromString(text); with any other separators,
  // FromString(text, fieldSeparator, recordSeparator).
  QVPropertyVector(const QVString& text, const QVString& fieldSeparator,
                   const QVString& recordSeparator);

  // Empties the table and reads the table text: lines end at LF (a CR before it is dropped);
  // lines whose first byte other than blank or TAB is "#" or ";" and lines shorter than two bytes
  // are skipped; every other line becomes a row read as a record text. A text without LF is one
  // row whatever it holds. Always 0.
  int FromString(const QVString& text);

  // Empties the table and reads a separated table text: lines are text split at recordSeparator
  // without empty pieces, trimmed of blanks; an empty line gives an empty row, a line beginning
  // with "#" is skipped, every other line is read with QVProperty::FromString(line,
  // fieldSeparator). Returns the sum of those results.
  int FromString(const QVString& text, const QVString& fieldSeparator,
                 const QVString& recordSeparator);

  // Every row's record text followed by recordSeparator.
  QVString ToString(const std::string& recordSeparator) const;

  // Index of the first row from start on whose field key (an absent field reads as empty) equals
  // value (exact) or contains it; -1 when none or when start is not below the row count.
  int Find(const QVString& key, const QVString& value, unsigned start, bool exact) const;

  // Sorts by the fields of keys, one direction per key (see the source for the exact order of
  // rows that compare equal: the sort is not stable). Rows lacking a key field move to the end in
  // their previous order.
  void Sort(const QVString& key, order_t order);
  void Sort(const QVStringVector& keys, order_t order);
  void Sort(const QVStringVector& keys, const std::vector<order_t>& orders);

  // Takes every row lacking one of the fields of keys out of the table, appending it to removed
  // when given (removed is emptied first). Returns the number of rows taken out.
  int RemoveWithoutKeys(const QVStringVector& keys, QVPropertyVector* removed);

  // Exchanges rows i and j; false, with nothing changed, when either is out of range or i == j.
  bool Swap(unsigned i, unsigned j);

  // Appends copies of the rows of other in order; returns their number.
  int Append(const QVPropertyVector& other);
};
