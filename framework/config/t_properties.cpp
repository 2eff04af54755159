/*
 * Keeps unique text keys and their values in a sorted map and carries them to and from a line
 * text. Load reads a file and hands its text to LoadFromStream, which cuts it into lines and gives
 * each entry line to ParseLine. Save goes the other way through ToString, after checking that the
 * result could be loaded again unchanged. The index calls count positions in map order, so adding
 * or removing a key shifts the position of those sorted after it.
 */
#include "framework/config/t_properties.h"

#include <cstring>
#include <iterator>

#include "framework/config/config_file_io.h"

bool TProperties::Load(const std::string& path, bool create) {
  std::string bytes;
  // Leaving here, before LoadFromStream clears the set, is what keeps the old entries when the
  // read fails.
  if (!config_file_io::ReadWholeFile(platform::DefaultFileSystem(), path, create, bytes))
    return false;
  const std::string text = config_file_io::TextUpToNul(bytes);
  return LoadFromStream(text.c_str(), -1);
}

namespace {

// Load stops at a NUL, splits lines at LF, drops a CR before it and skips "#" lines.
bool BreaksLines(const std::string& text) {
  // The length 3 is passed because a string built from the bare literal would end at the NUL and
  // leave it out of the searched set.
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Whether Load gives the entry back as it is: the key ends at its first "=", so a key may hold
// none, and a key starting with "#" reads as a comment.
bool ReadsBack(const std::string& key, const std::string& value) {
  // A "=" in the value is harmless: key "a" with value "b=c" is written as "a=b=c" and cut at the
  // first "=" again.
  return !BreaksLines(key) && !BreaksLines(value) && key.find('=') == std::string::npos &&
         (key.empty() || key[0] != '#');
}

}  // namespace

bool TProperties::Save(const std::string& path, const std::string& comment) {
  // A file that Load would refuse or read differently is never written.
  if (BreaksLines(comment)) return false;
  // All entries are checked before the file is touched, so one unfit entry leaves the old file
  // whole.
  for (const auto& [key, value] : entries_) {
    if (!ReadsBack(key, value)) return false;
  }
  std::string text;
  if (!comment.empty()) text = "#" + comment + "\r\n";
  text += ToString();
  return config_file_io::WriteWholeFile(platform::DefaultFileSystem(), path, text);
}

bool TProperties::LoadFromStream(const char* text, int length) {
  Clear();
  if (text == nullptr || length < -1) return false;
  // strnlen never looks past length bytes, so a buffer without a NUL is allowed when its length is
  // given.
  const size_t size = length == -1 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
  const std::string all(text, size);
  size_t pos = 0;
  while (pos < all.size()) {
    size_t lf = all.find('\n', pos);
    const size_t end = lf == std::string::npos ? all.size() : lf;
    std::string line = all.substr(pos, end - pos);
    pos = lf == std::string::npos ? all.size() : lf + 1;
    // Only one CR is dropped; from "a=1" CR CR LF a CR remains, and ParseLine then refuses the
    // text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!ParseLine(line)) return false;
  }
  return true;
}

bool TProperties::ParseLine(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos || line.find_first_of("\r\n") != std::string::npos) {
    Clear();
    return false;
  }
  entries_.emplace(line.substr(0, eq), line.substr(eq + 1));  // keeps an existing key's value
  return true;
}

std::string TProperties::ToString() const {
  std::string text;
  for (const auto& [key, value] : entries_) text += key + "=" + value + "\r\n";
  return text;
}

std::string TProperties::GetProperty(const std::string& key,
                                     const std::string& defaultValue) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? defaultValue : it->second;
}

std::string TProperties::operator[](const std::string& key) const { return GetProperty(key, ""); }

bool TProperties::AddProperty(const std::string& key, const std::string& value) {
  return entries_.emplace(key, value).second;
}

bool TProperties::ModifyProperty(const std::string& key, const std::string& value) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  it->second = value;
  return true;
}

bool TProperties::RemoveProperty(const std::string& key) { return entries_.erase(key) > 0; }

bool TProperties::ContainsKey(const std::string& key) const { return entries_.count(key) > 0; }

void TProperties::Clear() { entries_.clear(); }

bool TProperties::IsEmpty() const { return entries_.empty(); }

int TProperties::GetSize() const { return static_cast<int>(entries_.size()); }

TProperties::EntryMap::const_iterator TProperties::At(int index) const {
  // A negative index is clamped to the first entry, while one past the end gives end(), which
  // callers must test before reading.
  if (index < 0) return entries_.begin();
  if (static_cast<size_t>(index) >= entries_.size()) return entries_.end();
  return std::next(entries_.begin(), index);
}

std::string TProperties::GetKey(int index) const {
  const auto it = At(index);
  return it == entries_.end() ? std::string() : it->first;
}

std::string TProperties::GetProperty(int index) const {
  const auto it = At(index);
  return it == entries_.end() ? std::string() : it->second;
}

std::string TProperties::GetKey(const std::string& value) const {
  for (const auto& [key, stored] : entries_) {
    if (stored == value) return key;
  }
  return std::string();
}

int TProperties::IndexOf(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? GetSize() : static_cast<int>(std::distance(entries_.begin(), it));
}
