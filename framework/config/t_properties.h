// TProperties: a flat set of unique key/value properties with a line text form, one
// key "=" value line per property, "#" lines as comments, an optional comment line on top of a
// saved file. Keys and values are kept byte for byte (no trimming); the first occurrence of a key
// in a text wins; one malformed line refuses the whole text.
//
// A value object used by one thread at a time.
#pragma once

#include <map>
#include <string>

class TProperties {
 public:
  TProperties() = default;
  ~TProperties() = default;
  TProperties(const TProperties&) = default;
  TProperties& operator=(const TProperties&) = default;
  TProperties(TProperties&&) noexcept = default;
  TProperties& operator=(TProperties&&) noexcept = default;

  // Reads the file (created empty when missing and create is true) and parses it with
  // LoadFromStream. False, with the set unchanged, when the file cannot be opened or reads short;
  // false, with the set empty, when a line is malformed. The text ends at a NUL byte of the file.
  virtual bool Load(const std::string& path, bool create);
  // Writes "#" + comment + CR LF (when comment is not empty) and ToString() to the file, replacing
  // it atomically. True when every byte was written; on failure the file keeps its old content.
  // Refused (false, file untouched) when the comment or an entry would not read back the same: a
  // CR, LF or NUL anywhere, a "=" in a key, a key starting with "#".
  virtual bool Save(const std::string& path, const std::string& comment);

  // Replaces the set by the parse of the first length bytes of text; length -1 means up to the
  // terminating NUL. A length beyond the NUL stops at the NUL. A null text or a length below -1 is
  // refused: false, with the set empty.
  bool LoadFromStream(const char* text, int length);
  // Adds the property of one line (the first occurrence of a key wins). A line without "=" or
  // holding CR or LF empties the whole set and gives false.
  bool ParseLine(const std::string& line);
  // Every entry as key "=" value CR LF, in key order.
  std::string ToString() const;

  std::string GetProperty(const std::string& key, const std::string& defaultValue) const;
  // The value of key, or the empty text; never inserts.
  std::string operator[](const std::string& key) const;
  bool AddProperty(const std::string& key, const std::string& value);
  bool ModifyProperty(const std::string& key, const std::string& value);
  bool RemoveProperty(const std::string& key);
  bool ContainsKey(const std::string& key) const;
  void Clear();
  bool IsEmpty() const;
  int GetSize() const;

  // Positional access in key order: an index beyond the last position gives the empty text, an
  // index below 0 the first entry (the empty text when the set is empty).
  std::string GetKey(int index) const;
  std::string GetProperty(int index) const;
  // The key of the first entry, in key order, whose value equals value; empty when none.
  std::string GetKey(const std::string& value) const;
  // The position of key; the number of entries when it is absent.
  int IndexOf(const std::string& key) const;

 private:
  using EntryMap = std::map<std::string, std::string>;
  EntryMap::const_iterator At(int index) const;

  EntryMap entries_;
};
