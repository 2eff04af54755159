// The content of one registry file in memory (a hive), its text form and the edits the registry
// makes to it. Pure data: no I/O, no locks; the caller guards a shared hive.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/registry.h"

namespace platform::registry_internal {

// A key path split into its names, with the folded form used for comparisons.
struct KeyPath {
  std::vector<std::string> names;  // as the caller wrote them
  std::string folded;              // names lower-cased (ASCII) and joined by "\"
};

// Splits and checks a caller's key path (see registry.h). False for a malformed path.
bool ParseKeyPath(std::string_view path, KeyPath* out);

struct StoredKey {
  std::string path;              // stored case, names joined by "\"
  std::vector<RegValue> values;  // in the order first written
};

class Hive {
 public:
  // Reads the text of a file; every damaged line is skipped and described in *errors (prefixed
  // with its line number).
  static Hive Parse(std::string_view text, std::vector<std::string>* errors);
  std::string Serialize() const;

  bool KeyExists(const KeyPath& path) const;
  // The section of the key, or null when the key has none (absent, or present only through its
  // sub-keys).
  const StoredKey* Find(const KeyPath& path) const;
  std::vector<std::string> SubKeyNames(const KeyPath& path) const;

  // The edits return true when the hive changed.
  bool CreateKey(const KeyPath& path);
  bool SetValue(const KeyPath& path, const RegValue& value);
  bool DeleteValue(const KeyPath& path, std::string_view name);
  bool DeleteKey(const KeyPath& path);

 private:
  StoredKey& Section(const KeyPath& path);
  // The stored case of the longest existing prefix of path, followed by the rest as given.
  std::string StoredCase(const KeyPath& path) const;

  std::map<std::string, StoredKey> keys_;  // by folded path
};

// Value-name and text escapes of the file format (exposed for the format's own helpers).
std::string EscapeName(std::string_view name);
void AppendEscapedText(std::string_view text, std::string* out);
// False on a bad escape.
bool UnescapeName(std::string_view raw, std::string* name);
bool UnescapeText(std::string_view raw, std::string* text);

}  // namespace platform::registry_internal
