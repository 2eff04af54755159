// TTransform: one value transform of host fields, selected by the transform code (trstyp) of a
// parameter row of v_transformparas. For a record and a row naming the host field F (filnam):
//
// - display direction (replies): writes a display text into "C_" + F (the account transform into
//   "M_" + F), admitted when the record holds F with a non-empty value;
// - host direction (requests): derives F from its display field when F is missing, or checks a
//   present F (the transforms that override CanToHost).
//
// Transforms change records in place, add or overwrite fields and never remove one; a failure is
// a TException with a coded message. Objects keep no changing data: one object serves every call
// on every thread.
#pragma once

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

class TTransform {
 public:
  TTransform() = default;
  TTransform(const TTransform&) = delete;
  TTransform& operator=(const TTransform&) = delete;
  virtual ~TTransform() = default;

  // True when the row names F and the record holds F with a non-empty value.
  virtual bool CanToDisplay(const QVProperty& record, const QVProperty& row) const;
  // True when the row names F and the record lacks F.
  virtual bool CanToHost(const QVProperty& record, const QVProperty& row) const;
  virtual void ToDisplay(QVProperty& record, const QVProperty& row) const = 0;
  virtual void ToHost(QVProperty& record, const QVProperty& row) const = 0;

  void ApplyToDisplay(QVProperty& record, const QVProperty& row) const;
  void ApplyToHost(QVProperty& record, const QVProperty& row) const;
};

// The transform of codes outside the table: both directions raise TException "wrong!".
class TNullTransform : public TTransform {
 public:
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};
