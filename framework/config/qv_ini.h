// QVIni: one record (QVProperty) per section. Used for transform parameters, flow definitions and
// the error-code catalogue; each user creates, fills and discards its own.
//
// Text form: "[" name "]" lines, then key "=" value lines; ";" or "#" in the first column starts
// a comment. Several items may share a line, separated by " ;". Line breaks inside values are
// written as the markers "<+Rx7Ytsc/>" (CR LF) and "<+Nx7Ytsc/>" (LF).
#pragma once

#include "framework/config/qv_ini_ancestor.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

class QVIni : public QVIniAncestor<QVProperty> {
 public:
  QVIni() = default;
  QVIni(const QVIni&) = default;
  QVIni& operator=(const QVIni&) = default;
  QVIni(QVIni&&) noexcept = default;
  QVIni& operator=(QVIni&&) noexcept = default;
  ~QVIni() override = default;

  // Keys before the first header join the first named section; a section name read twice keeps
  // its later record; the lines after a header "[]" join the next header's record; a section
  // without keys is stored empty wherever it stands.
  void Parse(const QVString& text) override;
  // For each section "[" name "]" CR LF, then key "=" value CR LF in key order. A value holding
  // an LF has its CR LF pairs and remaining LFs written as the markers. Refused with a TException
  // naming it: an empty section name or one holding LF; a key holding "=", LF or " ;", with
  // blanks at its ends, starting with "#" or ";", or whose line reads as a header ("[k" = "v]").
  QVString ToString() const override;

  // The value of key in the section's record; empty when absent. Nothing is inserted.
  QVString GetProperty(const QVString& section, const QVString& key) const;
  // False, out untouched, when the section is absent; otherwise out becomes a copy of its record.
  bool GetSection(const QVString& section, QVProperty& out) const;
  // The section's record becomes a copy of record (the section is created when absent).
  void SetSection(const QVString& section, const QVProperty& record);

 private:
  void ParseRecordLine(const QVString& line, QVProperty& record) const;
};
