// QVIniPlus: a record list (QVPropertyVector) per section; the in-memory form of every request and
// response packet. Its text (ToString, Parse) is what crosses between the business module and the
// host communication library in both directions.
//
// Text form: for each section in name order "[" name "]" CR LF, then one line per record in its
// record text (name "=" value pairs in name order joined by " ;", CR LF and LF inside a value
// written as "<+Rx7Ytsc/>" and "<+Nx7Ytsc/>"), each line ended by CR LF.
//
// Indexes are signed and compared as unsigned against the record count, so a negative index never
// addresses a record. A value object used by one thread at a time.
#pragma once

#include "framework/config/qv_ini_ancestor.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"
#include "framework/types/qv_string_vector.h"

class QVIniPlus : public QVIniAncestor<QVPropertyVector> {
 public:
  QVIniPlus() = default;
  QVIniPlus(const QVIniPlus&) = default;
  QVIniPlus& operator=(const QVIniPlus&) = default;
  QVIniPlus(QVIniPlus&&) noexcept = default;
  QVIniPlus& operator=(QVIniPlus&&) noexcept = default;
  ~QVIniPlus() override = default;

  // Reads the sections of text: a header is a line whose first byte other than blanks and tabs is
  // "[" and in which a "]" is followed only by blanks, tabs and CRs up to the line break; the name
  // lies between them, unchanged. Text before the first header is ignored; a name read twice keeps
  // its later body; each body is read as a table text (comment lines and lines shorter than two
  // bytes give no record).
  void Parse(const QVString& text) override;
  // The text form above. A name the text cannot carry is refused with a TException naming it: a
  // section name holding LF or not read back from its header line (such as "a]"); a field name
  // that is empty, holds "=", LF or " ;", or has blanks at its ends; a first field name that
  // starts the line as a comment ("#", ";" after blanks and tabs); a record whose line reads as a
  // header ({"[": "]"}). Values are written as they stand (line breaks as markers).
  QVString ToString() const override;

  bool IsSectionExist(const QVString& section) const;
  // Number of records; -1 when the section is absent (nothing is created).
  int GetSectionSize(const QVString& section) const;
  QVStringVector GetSectionNames() const;

  // Value of name in record index; empty when the section, the record or the name is absent.
  QVString GetField(const QVString& section, const QVString& name, int index) const;
  // Sets name in record index; appends a new record {name: value} when index is not a record's
  // index; creates the section holding that one record when it is absent.
  void PutField(const QVString& section, const QVString& name, const QVString& value, int index);
  // False, out untouched, when the section or the record is absent; otherwise out becomes a copy.
  bool GetProperty(QVProperty& out, const QVString& section, int index) const;
  QVProperty GetProperty(const QVString& section, int index) const;
  // Replaces record index by a copy of record, or appends the copy; creates the section.
  void PutProperty(const QVString& section, const QVProperty& record, int index);
  bool GetVecProperty(QVPropertyVector& out, const QVString& section) const;
  QVPropertyVector GetVecProperty(const QVString& section) const;
  void SetVecProperty(const QVString& section, const QVPropertyVector& records);
  // Appends copies of records to the section (created when absent); the number appended.
  int AddRecords(const QVString& section, const QVPropertyVector& records);
  // Appends copies of other's records section by section; records are never merged.
  void Add(const QVIniPlus& other);

 private:
  const QVPropertyVector* Find(const QVString& section) const;
  size_t TextLength() const;
};
