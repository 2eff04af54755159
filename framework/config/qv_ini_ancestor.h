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
  QVIniAncestor()
      : fieldSeparator_(g_FieldSeparator),
        recordSeparator_(g_RecordSeparator),
        crMarker_(g_CRMarker),
        lfMarker_(g_LFMarker) {}
  QVIniAncestor(const QVIniAncestor&) = default;
  QVIniAncestor& operator=(const QVIniAncestor&) = default;
  virtual ~QVIniAncestor() = default;

  // Replaces the whole content by the sections read from text.
  virtual void Parse(const QVString& text) = 0;
  // The whole content as text; no sections give the empty text.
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
  // file keeps its old content.
  virtual bool SaveToFile(const QVString& path, bool update) {
    (void)update;
    return config_file_io::WriteWholeFile(platform::DefaultFileSystem(), path, ToString());
  }

 protected:
  const QVString& FieldSeparator() const { return fieldSeparator_; }
  const QVString& RecordSeparator() const { return recordSeparator_; }
  const QVString& CRMarker() const { return crMarker_; }
  const QVString& LFMarker() const { return lfMarker_; }

 private:
  // Fixed at construction; no operation changes them (not const, so that instances assign).
  QVString fieldSeparator_;
  QVString recordSeparator_;
  QVString crMarker_;
  QVString lfMarker_;
};
