// TIniPlus: the multi-record INI model and text. Named sections (byte-wise name order), each an
// ordered list of records, each record an ordered map of field name to value. Tables of the
// system parameters and values handed between modules through the store travel as its text.
//
// Text form (ToStream): per section "[" name "]" CR LF, then one line per record, every field
// written as name "=" value " ;" (the trailing separator included) and the line ended by CR LF;
// CR LF or a lone CR inside a value is written as "<+Rx7Ytsc/>", a lone LF as "<+Nx7Ytsc/>".
//
// Indexes are signed; a negative index addresses no record (setters append, readers give
// nothing). A value object used by one thread at a time.
#pragma once

#include <map>
#include <string>
#include <vector>

class TIniPlus {
 public:
  using Record = std::map<std::string, std::string>;
  using RecordList = std::vector<Record>;

  TIniPlus() = default;
  TIniPlus(const TIniPlus&) = default;
  TIniPlus& operator=(const TIniPlus&) = default;
  TIniPlus(TIniPlus&&) noexcept = default;
  TIniPlus& operator=(TIniPlus&&) noexcept = default;
  ~TIniPlus() = default;

  // Replaces the whole content by the parse of text. With prepareLineBreaks the text first passes
  // through ReplaceRetChar (raw line breaks inside values become markers); otherwise it is
  // trimmed of white space and full-width blanks (StrUtil::TrimEx). Record lines before the first
  // named section are carried into it; a header "[]" carries its records to the next header; a
  // header without records gives an empty section wherever it stands.
  void LoadStream(const std::string& text, bool prepareLineBreaks);
  // The text form above. A name the text cannot carry is refused with a TException naming it: a
  // section name that is empty or holds CR, LF or a marker; a field name holding CR, LF, a marker,
  // "=" or " ;", or starting with "#" or ";"; a first field name starting with a blank.
  std::string ToStream() const;

  std::vector<std::string> ListSectionName() const;
  // The section's records; an absent section is inserted with no records first.
  RecordList& operator[](const std::string& section);

  // Sets field name of record index; appends a one-field record when index is not a record's
  // index; creates the section holding that one record when it is absent.
  void PutField(const std::string& section, const std::string& name, std::string value, int index);
  // Replaces record index by a copy of record, or appends the copy; creates the section when
  // absent.
  void PutProperty(const std::string& section, const Record& record, int index);
  void SetVecProperty(const std::string& section, const RecordList& records);
  // Value of field name of record index; empty when missing. Creates a missing section (empty).
  std::string GetField(const std::string& section, const std::string& name, int index);
  // Merges record index into out (out is not cleared first); out is untouched when index is not a
  // record's index. Creates a missing section (empty).
  void GetProperty(Record& out, const std::string& section, int index);
  // Number of records. Creates a missing section (empty), so that ToStream writes its header.
  int GetSectionSize(const std::string& section);
  bool IsSectionExist(const std::string& section) const;  // never inserts
  // Appends copies of other's records section by section; nothing is merged field by field.
  void Add(const TIniPlus& other);
  void Clear();
  unsigned int size() const;

  // Prepares a text whose values hold raw line breaks: a line break after "]", before a "[" line
  // or after a " ;" stays; every other one becomes crReplacement (CR LF pair, or a CR not
  // followed by LF) or lfReplacement (lone LF).
  static std::string ReplaceRetChar(const std::string& text, const std::string& crReplacement,
                                    const std::string& lfReplacement);

 private:
  static void ParseString(const std::string& text, const std::string& separator,
                          std::vector<std::string>& parts);
  static void ParseString(const std::string& line, Record& record, const std::string& separator);
  std::string ToString(const Record& record, const std::string& separator, bool trailing) const;
  std::string ToString(const RecordList& records, const std::string& separator,
                       const std::string& lineSeparator) const;
  // The record at index, or null when index is negative or not below the record count.
  static Record* RecordAt(RecordList& records, int index);

  std::map<std::string, RecordList> sections_;
};
