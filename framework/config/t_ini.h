// TIni: the plain INI text model. Named sections, each an ordered list of key/value entries (a key
// may repeat). Sections are kept in byte-wise name order; entries in the order they were added.
//
// Text form: "[" name "]" lines and key "=" value lines, ";" or "#" lines as comments; see
// LoadFromStream and ToString. A value object used by one thread at a time.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class TIni {
 public:
  using Entry = std::pair<std::string, std::string>;  // key, value
  using EntryList = std::vector<Entry>;
  using StringMap = std::map<std::string, std::string>;

  TIni() = default;
  virtual ~TIni() = default;
  TIni(const TIni&) = default;
  TIni& operator=(const TIni&) = default;
  TIni(TIni&&) noexcept = default;
  TIni& operator=(TIni&&) noexcept = default;

  void Clear();
  // Replaces the whole content by the parse of text. Lines are trimmed of blanks (and of one
  // closing CR); empty and comment lines are skipped; lines before the first header and after a
  // header with an empty name are dropped; a header without entries adds nothing; blocks of one
  // section name are merged in text order.
  void LoadFromStream(const std::string& text);
  // Appends the entries parsed from lines (key before the first "=", both trimmed of blanks) to
  // the section, which is created when absent. No comment or duplicate test is made.
  void AddSection(const std::string& section, const std::vector<std::string>& lines);
  // "[" name "]" CR LF, then key "=" value CR LF per entry, for every section in name order.
  // Nothing is escaped. A name that would not read back is refused with a TException naming it:
  // a section name that is empty, holds LF or has blanks at its ends; a key holding LF or "=",
  // with blanks at its ends, starting with "#" or ";", or whose line reads as a header ("[k" =
  // "v]"). Values holding LF or with blanks at their ends do not survive LoadFromStream, and a
  // section without entries is dropped by it wherever it stands.
  std::string ToString() const;

  // Look-ups that never insert.
  std::string GetProperty(const std::string& section, const std::string& key) const;
  bool ContainsKey(const std::string& section, const std::string& key) const;
  std::string GetKey(const std::string& section, const std::string& value) const;
  bool HasSection(const std::string& section) const;  // exists and holds at least one entry
  // The section's entries in place, or null when it is absent; valid until the TIni changes.
  const EntryList* FindSection(const std::string& section) const;
  // The section's pairs (a repeated key: last value); an absent section gives an empty map.
  StringMap GetSectionAsProperty(const std::string& section) const;
  std::vector<std::string> ListSection() const;
  int GetSize() const;
  // The name at position index in name order: an index of 0 or less gives the first name, an
  // index at or past the number of sections the empty text.
  std::string GetSectionName(int index) const;

  // Sets the value of the first entry with key, or appends the entry; creates the section when
  // absent. Key and value are stored untrimmed.
  void WriteProperty(const std::string& section, const std::string& key, const std::string& value);
  // Appends one entry per pair, in key order; the section is created when absent.
  void AddProperty(const std::string& section, const StringMap& entries);
  // The section holds exactly the pairs of entries afterwards (an empty map leaves it empty).
  void WriteProperty(const std::string& section, const StringMap& entries);
  // The section holds exactly these entries afterwards, repeated keys and order included; it is
  // created when absent.
  void ReplaceSection(const std::string& section, EntryList entries);

  // Accessors that insert an absent section empty (it then shows in ListSection and ToString).
  StringMap GetSectionAsProperty(const std::string& section);
  EntryList GetSection(const std::string& section);
  std::vector<std::string> ListKey(const std::string& section);

 private:
  static void AddVecPair(EntryList& entries, const std::vector<std::string>& lines);

  std::map<std::string, EntryList> sections_;
};
