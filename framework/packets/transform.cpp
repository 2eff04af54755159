/*
 * Guards the conversion of one record field, named by "filnam" in row, between display and host
 * form; the Apply methods do nothing when their check fails.
 */
#include "framework/packets/transform.h"

#include "framework/types/t_exception.h"

bool TTransform::CanToDisplay(const QVProperty& record, const QVProperty& row) const {
  return row.ContainsKey("filnam") && !record.GetValue(row.GetValue("filnam")).empty();
}

// A field present with an empty value also prevents the conversion.
bool TTransform::CanToHost(const QVProperty& record, const QVProperty& row) const {
  return row.ContainsKey("filnam") && !record.ContainsKey(row.GetValue("filnam"));
}

void TTransform::ApplyToDisplay(QVProperty& record, const QVProperty& row) const {
  if (CanToDisplay(record, row)) ToDisplay(record, row);
}

void TTransform::ApplyToHost(QVProperty& record, const QVProperty& row) const {
  if (CanToHost(record, row)) ToHost(record, row);
}

// Through ApplyToDisplay this throws only for a field with a value.
void TNullTransform::ToDisplay(QVProperty&, const QVProperty&) const { throw TException("wrong!"); }

void TNullTransform::ToHost(QVProperty&, const QVProperty&) const { throw TException("wrong!"); }
