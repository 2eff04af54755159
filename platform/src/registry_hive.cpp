/*
 * Keeps a registry hive as a map from lower-cased key paths to sections and converts it to and
 * from line-based text. Parse decodes headers and value lines and stores them through the same
 * Section and SetValue that later edits use, while Serialize writes the map back with escapes that
 * Parse undoes. Because the map is sorted, a key's descendants form one run behind the prefix
 * "path\", on which existence checks, listing and deletion rely. A key may exist only through its
 * sub-keys, without a section.
 */
#include "registry_hive.h"

#include <charconv>
#include <map>

#include "qvplatform/ascii.h"

namespace platform::registry_internal {
namespace {

constexpr char kSeparator = '\\';
constexpr std::string_view kDefaultValueName = "@";
constexpr std::string_view kSzPrefix = "sz:";
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// An empty path gives no names, not one empty name. For the last name end is npos, and substr cuts
// the oversized count to what is left.
std::vector<std::string> SplitStoredPath(std::string_view path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  size_t start = 0;
  while (true) {
    const size_t end = path.find(kSeparator, start);
    names.emplace_back(path.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return names;
}

std::string Join(const std::vector<std::string>& names, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out.push_back(kSeparator);
    out.append(names[i]);
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualNoCase(text.substr(0, prefix.size()), prefix);
}

void AppendHexEscape(std::string* out, char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  out->append("\\x");
  out->push_back(kHex[byte >> 4]);
  out->push_back(kHex[byte & 0x0F]);
}

// The escapes that text and names share: backslash, CR, LF and the zero byte.
bool AppendCommonEscape(std::string* out, char c) {
  switch (c) {
    case '\\':
      out->append("\\\\");
      return true;
    case '\r':
      out->append("\\r");
      return true;
    case '\n':
      out->append("\\n");
      return true;
    case '\0':
      AppendHexEscape(out, c);
      return true;
    default:
      return false;
  }
}

int HexDigitValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  return ToAsciiLower(c) - 'a' + 10;
}

// Decodes into a local string and assigns *out only at the end, so a bad escape leaves the
// caller's string unchanged.
bool Unescape(std::string_view raw, std::string* out) {
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Plain runs go over whole: values may be megabytes long.
    const size_t backslash = raw.find('\\', i);
    text.append(raw.substr(i, backslash - i));
    if (backslash == std::string_view::npos) break;
    i = backslash;
    if (++i == raw.size()) return false;
    switch (raw[i]) {
      case '\\':
        text.push_back('\\');
        break;
      case 'r':
        text.push_back('\r');
        break;
      case 'n':
        text.push_back('\n');
        break;
      case 'x':
        if (i + 2 >= raw.size()) return false;
        if (!IsAsciiXDigit(raw[i + 1]) || !IsAsciiXDigit(raw[i + 2])) return false;
        text.push_back(
            static_cast<char>(HexDigitValue(raw[i + 1]) * 16 + HexDigitValue(raw[i + 2])));
        i += 2;
        break;
      default:
        return false;
    }
  }
  *out = std::move(text);
  return true;
}

// "[<key path>]", optionally followed by blanks; the key path runs up to the last "]".
bool ReadKeyHeader(std::string_view line, KeyPath* path) {
  // The line begins with "[", so something is always found; 0 means that only blanks follow the
  // bracket. "[]" gives an empty path, the root's own section.
  const size_t close = line.find_last_not_of(" \t");
  if (close == 0 || line[close] != ']') return false;
  return ParseKeyPath(line.substr(1, close - 1), path);
}

std::string LineError(size_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// Reads "sz:..." or "dword:..." into *value; false on an unknown type or bad data.
bool ParseData(std::string_view data, RegValue* value, std::string* why) {
  if (StartsWithNoCase(data, kSzPrefix)) {
    value->type = RegType::kSz;
    if (!UnescapeText(data.substr(kSzPrefix.size()), &value->text)) {
      *why = "bad escape in the text";
      return false;
    }
    return true;
  }
  if (StartsWithNoCase(data, kDwordPrefix)) {
    const std::string_view digits = data.substr(kDwordPrefix.size());
    uint32_t number = 0;
    // For an unsigned type from_chars takes no sign, and it skips no blanks; a number above
    // 4294967295 sets ec. In "12x" it stops at the "x", so end falls short and the data is
    // refused.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
      *why = "bad dword number";
      return false;
    }
    value->type = RegType::kDword;
    value->dword = number;
    return true;
  }
  *why = "unknown value type";
  return false;
}

}  // namespace

// Drops one separator at each end, so "\a\b\" equals "a\b", while "a\\b" holds an empty name and
// fails. An empty path or a lone separator is the root, with no names and an empty folded form.
// *out is written only on success.
bool ParseKeyPath(std::string_view path, KeyPath* out) {
  // The explicit length keeps the zero byte in the set. Serialize writes key paths unescaped, so a
  // line break in one would split its header.
  if (path.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
  if (!path.empty() && path.front() == kSeparator) path.remove_prefix(1);
  if (!path.empty() && path.back() == kSeparator) path.remove_suffix(1);
  KeyPath parsed;
  if (!path.empty()) {
    parsed.names = SplitStoredPath(path);
    for (const std::string& name : parsed.names) {
      if (name.empty()) return false;
    }
    parsed.folded = AsciiLower(path);
  }
  *out = std::move(parsed);
  return true;
}

void AppendEscapedText(std::string_view text, std::string* out) {
  // Plain runs are appended whole: values may be megabytes long.
  const char* run = text.data();
  const char* const end = text.data() + text.size();
  for (const char* at = run; at != end; ++at) {
    if (*at != '\\' && *at != '\r' && *at != '\n' && *at != '\0') continue;
    out->append(run, at);
    AppendCommonEscape(out, *at);
    run = at + 1;
  }
  out->append(run, end);
}

std::string EscapeName(std::string_view name) {
  if (name == kDefaultValueName) return "\\x40";
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (AppendCommonEscape(&out, c)) continue;
    // At the start of a line these three would make Parse see a header or a comment. "=" is
    // escaped anywhere because Parse cuts at the first one: "a=b" becomes "a\x3Db".
    const bool looks_like_line_start = i == 0 && (c == '[' || c == ';' || c == '#');
    if (c == '=' || looks_like_line_start) {
      AppendHexEscape(&out, c);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool UnescapeName(std::string_view raw, std::string* name) {
  if (raw.empty()) return false;
  // Compared before decoding: only the raw sign means the default value, whose name is empty,
  // while "\x40" decodes to a value named "@".
  if (raw == kDefaultValueName) {
    name->clear();
    return true;
  }
  return Unescape(raw, name);
}

bool UnescapeText(std::string_view raw, std::string* text) { return Unescape(raw, text); }

Hive Hive::Parse(std::string_view text, std::vector<std::string>* errors) {
  Hive hive;
  KeyPath current;
  bool in_section = false;  // false before the first section and after a bad one
  size_t line_number = 0;
  // A byte-order mark that an editor put in front of the first line is no part of it.
  size_t start = StartsWith(text, kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // Every line that begins with "[" ends the key before it: the values under a header that
      // cannot be read belong to no key, never to the previous one.
      in_section = ReadKeyHeader(line, &current);
      if (in_section) {
        // Makes the section even if no value follows, so empty keys survive saving and loading. A
        // repeated header continues the section already there.
        hive.Section(current);
      } else {
        errors->push_back(LineError(line_number, "malformed key header; section skipped"));
      }
      continue;
    }
    if (line.find('\0') != std::string_view::npos) {
      errors->push_back(LineError(line_number, "contains a zero byte; skipped"));
      continue;
    }
    // EscapeName escapes "=" in names, so the first one ends the name and later ones belong to the
    // data.
    const size_t equals = line.find('=');
    RegValue value;
    std::string why;
    if (equals == std::string_view::npos) {
      why = "no \"=\"";
    } else if (!UnescapeName(line.substr(0, equals), &value.name)) {
      why = "bad value name";
    } else if (!ParseData(line.substr(equals + 1), &value, &why)) {
      // why is set
    } else if (!in_section) {
      why = "value outside a valid section";
    }
    if (!why.empty()) {
      errors->push_back(LineError(line_number, why + "; skipped"));
      continue;
    }
    // A name that appears twice in a key keeps its first place and spelling but takes the later
    // data.
    hive.SetValue(current, value);
  }
  return hive;
}

std::string Hive::Serialize() const {
  std::string out;
  for (const auto& [folded, key] : keys_) {
    if (!out.empty()) out.push_back('\n');
    out.append("[").append(key.path).append("]\n");
    for (const RegValue& value : key.values) {
      out.append(value.name.empty() ? std::string(kDefaultValueName) : EscapeName(value.name));
      out.push_back('=');
      if (value.type == RegType::kDword) {
        out.append(kDwordPrefix).append(std::to_string(value.dword));
      } else {
        out.append(kSzPrefix);
        AppendEscapedText(value.text, &out);
      }
      out.push_back('\n');
    }
  }
  return out;
}

bool Hive::KeyExists(const KeyPath& path) const {
  if (path.folded.empty() || keys_.count(path.folded) != 0) return true;
  // The separator belongs to the prefix so that "ab" does not count as a child of "a". If the key
  // has a descendant, the first entry at or after the prefix is one.
  const std::string prefix = path.folded + kSeparator;
  const auto it = keys_.lower_bound(prefix);
  return it != keys_.end() && StartsWith(it->first, prefix);
}

const StoredKey* Hive::Find(const KeyPath& path) const {
  const auto it = keys_.find(path.folded);
  return it == keys_.end() ? nullptr : &it->second;
}

// Gives each direct child once, sorted by folded name. For path "a", depth is 1, so a stored
// "A\B\C" yields "B" even when "A\B" has no section.
std::vector<std::string> Hive::SubKeyNames(const KeyPath& path) const {
  const std::string prefix = path.folded.empty() ? std::string() : path.folded + kSeparator;
  const size_t depth = path.names.size();
  std::map<std::string, std::string> children;  // folded name -> stored name
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && StartsWith(it->first, prefix);
       ++it) {
    if (it->first.empty()) continue;  // the root's own section
    const std::vector<std::string> stored = SplitStoredPath(it->second.path);
    if (stored.size() <= depth) continue;
    children.emplace(AsciiLower(stored[depth]), stored[depth]);
  }
  std::vector<std::string> names;
  names.reserve(children.size());
  for (auto& [folded, name] : children) names.push_back(std::move(name));
  return names;
}

// With "A\B" stored, the path "a\b\c" matches "a" through the entry below it, then "a\b" itself,
// and stops at "a\b\c": known is 2 and the result is "A\B\c".
std::string Hive::StoredCase(const KeyPath& path) const {
  std::string folded_prefix;
  size_t known = 0;
  std::vector<std::string> known_names;
  for (size_t i = 0; i < path.names.size(); ++i) {
    if (i > 0) folded_prefix.push_back(kSeparator);
    folded_prefix.append(AsciiLower(path.names[i]));
    const auto it = keys_.lower_bound(folded_prefix);
    if (it == keys_.end()) break;
    const bool same = it->first == folded_prefix;
    const bool below = StartsWith(it->first, folded_prefix + kSeparator);
    if (!same && !below) {
      // The key itself may sort after a sibling such as "a b" < "a\x"; look for its children.
      const auto child = keys_.lower_bound(folded_prefix + kSeparator);
      if (child == keys_.end() || !StartsWith(child->first, folded_prefix + kSeparator)) break;
      known_names = SplitStoredPath(child->second.path);
    } else {
      known_names = SplitStoredPath(it->second.path);
    }
    known = i + 1;
  }
  std::vector<std::string> names = path.names;
  // known_names may come from another branch: with only "A\X" stored, "a\b" has known 1, so "X"
  // must not replace "b".
  for (size_t i = 0; i < known && i < known_names.size(); ++i) names[i] = known_names[i];
  return Join(names, names.size());
}

// A new section takes its existing ancestors' spelling from StoredCase, so keys under one parent
// agree on its case. The reference points into a std::map and stays valid until this key is
// erased.
StoredKey& Hive::Section(const KeyPath& path) {
  auto it = keys_.find(path.folded);
  if (it == keys_.end()) {
    it = keys_.emplace(path.folded, StoredKey{StoredCase(path), {}}).first;
  }
  return it->second;
}

// Also false for a key that exists only through its sub-keys, which gets no section here, and for
// the root, which always exists.
bool Hive::CreateKey(const KeyPath& path) {
  if (KeyExists(path)) return false;
  Section(path);
  return true;
}

bool Hive::SetValue(const KeyPath& path, const RegValue& value) {
  const bool created = keys_.count(path.folded) == 0;
  StoredKey& key = Section(path);
  for (RegValue& stored : key.values) {
    if (!AsciiEqualNoCase(stored.name, value.name)) continue;
    // The first spelling of the name stays. The member that the type does not use is reset, so
    // stale data there is neither stored nor makes equal values differ.
    RegValue updated = value;
    updated.name = stored.name;
    if (updated.type == RegType::kSz) updated.dword = 0;
    if (updated.type == RegType::kDword) updated.text.clear();
    if (stored == updated) return created;
    stored = std::move(updated);
    return true;
  }
  RegValue added = value;
  if (added.type == RegType::kSz) added.dword = 0;
  if (added.type == RegType::kDword) added.text.clear();
  key.values.push_back(std::move(added));
  return true;
}

// The section stays when its last value goes, so the key itself still exists.
bool Hive::DeleteValue(const KeyPath& path, std::string_view name) {
  const auto it = keys_.find(path.folded);
  if (it == keys_.end()) return false;
  auto& values = it->second.values;
  for (auto value = values.begin(); value != values.end(); ++value) {
    if (AsciiEqualNoCase(value->name, name)) {
      values.erase(value);
      return true;
    }
  }
  return false;
}

bool Hive::DeleteKey(const KeyPath& path) {
  if (path.names.empty() || !KeyExists(path)) return false;
  // The parent outlives its child: give it a section of its own when it existed only through
  // the key being deleted.
  KeyPath parent;
  parent.names.assign(path.names.begin(), path.names.end() - 1);
  const size_t cut = path.folded.rfind(kSeparator);
  parent.folded = cut == std::string::npos ? std::string() : path.folded.substr(0, cut);
  // Taken before anything is erased, since the parent's spelling may be known only from the key
  // being deleted.
  const std::string parent_case = StoredCase(parent);

  // The key and its descendants go in two steps, since a sibling such as "a b" sorts between "a"
  // and "a\x" and must stay. Without a section this erases nothing.
  keys_.erase(path.folded);
  const std::string prefix = path.folded + kSeparator;
  auto it = keys_.lower_bound(prefix);
  while (it != keys_.end() && StartsWith(it->first, prefix)) it = keys_.erase(it);

  // Restoring the direct parent is enough, since its own ancestors then exist through it. The root
  // needs no section.
  if (!parent.names.empty() && !KeyExists(parent)) {
    keys_.emplace(parent.folded, StoredKey{parent_case, {}});
  }
  return true;
}

}  // namespace platform::registry_internal
