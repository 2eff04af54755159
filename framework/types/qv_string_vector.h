// QVStringVector: the list of strings every module uses for the pieces of a split text, field and
// column lists and lines; QVStringVector2D: a table of such lists. Both are QVVector instances
// without data or virtual operations of their own; other code uses the vector operations on them
// directly.
#pragma once

#include "framework/types/qv_string.h"
#include "framework/types/qv_vector.h"

class QVPropertyVector;

class QVStringVector : public QVVector<QVString> {
 public:
  using QVVector<QVString>::QVVector;
  QVStringVector() = default;
  // The list that Split makes of text.
  QVStringVector(const QVString& text, const QVString& separator, bool keepEmpty);

  // Replaces the content by the pieces of text between separators; leaves the list unchanged
  // when text or separator is empty. A text shorter than the separator is the one piece. A
  // separator of CR LF or LF alone splits lines (QVString::SplitLines: a CR before the LF is
  // dropped). Otherwise the search is byte-wise; with keepEmpty an empty piece stands for every
  // separator at the start, between two separators and at the end, without it there are none.
  // Pieces are not trimmed.
  void Split(const QVString& text, const QVString& separator, bool keepEmpty);
};

class QVStringVector2D : public QVVector<QVStringVector> {
 public:
  using QVVector<QVStringVector>::QVVector;
  QVStringVector2D() = default;
  // Row 0 holds the column names (columns split at separator without empty pieces), then one row
  // per record with each column's value (empty when the record lacks the field). Defined beside
  // the table type QVPropertyVector.
  QVStringVector2D(const QVPropertyVector& records, const QVString& columns,
                   const QVString& separator);
};
