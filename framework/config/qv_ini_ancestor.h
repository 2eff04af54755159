// QVIniAncestor: the section map behind the framework's two in-memory forms of bracketed
// configuration text, QVIni (one record per section) and QVIniPlus (a record list per section).
// An ordered map from section name (byte-wise order, names kept exactly as read) to the
// instance's value; each instance supplies its own text reader (Parse) and writer (ToString),
// and the file load, file save and section removal are shared.
//
// A value object used by one thread at a time.
#pragma once

#include "framework/config/config_file_io.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/shared_constants.h"

template <class Value>
class QVIniAncestor : public QVMap<QVString, Value> {
 public:
  QVIniAncestor() = default;
  QVIniAncestor(const QVIniAncestor&) = default;
  QVIniAncestor& operator=(const QVIniAncestor&) = default;
  // Declared so that the virtual destructor does not suppress them: packets and tables are
  // handed on by moving, never by copying whole sections. A moved-from instance is empty.
  QVIniAncestor(QVIniAncestor&&) noexcept = default;
  QVIniAncestor& operator=(QVIniAncestor&&) noexcept = default;
  virtual ~QVIniAncestor() = default;

  // Replaces the whole content by the sections read from text.
  virtual void Parse(const QVString& text) = 0;
  // The whole content as text; no sections give the empty text. A section or field name that the
  // text cannot carry (it would read back as a comment, a header, another name or nothing) is
  // refused with a TException naming it.
  virtual QVString ToString() const = 0;

  // Removes the section when present.
  virtual void DeleteSection(const QVString& name) { this->erase(name); }

  // Reads the whole file and parses its text (up to a NUL byte, which ends the text). False, with
  // the content unchanged, when the file cannot be opened or reads short.
  virtual bool LoadFromFile(const QVString& path) {
    std::string bytes;
    if (!config_file_io::ReadWholeFile(platform::DefaultFileSystem(), path, false, bytes))
      return false;
    Parse(QVString(config_file_io::TextUpToNul(bytes)));
    return true;
  }

  // Writes ToString() to the file, replacing its content atomically (update makes no difference:
  // the file is created or replaced either way). True when every byte was written; on failure the
  // file keeps its old content. A name the text cannot carry raises ToString's TException before
  // the file is touched.
  virtual bool SaveToFile(const QVString& path, bool update) {
    (void)update;
    return config_file_io::WriteWholeFile(platform::DefaultFileSystem(), path, ToString());
  }

 protected:
  // The separators and markers are the system's fixed ones, so a moved-from instance still
  // writes and reads the same format.
  static const QVString& FieldSeparator() { return g_FieldSeparator; }
  static const QVString& RecordSeparator() { return g_RecordSeparator; }
  static const QVString& CRMarker() { return g_CRMarker; }
  static const QVString& LFMarker() { return g_LFMarker; }
};
