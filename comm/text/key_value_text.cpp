// Splitting and joining key=value texts; the splitting is the framework codec's, without its
// line-break markers.
#include "comm/text/key_value_text.h"

#include "framework/types/container_codec.h"

namespace qvcom {

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
  return CutText(text, separator);
}

TextMap ParseProperties(std::string_view text, std::string_view separator) {
  return ReadRawFields(text, separator);
}

// The entries A=1 and B=2 with " ;" and trailing set give "A=1 ;B=2 ;". Nothing is escaped, so a
// value that contains the separator is cut there when ParseProperties reads the text back.
std::string JoinProperties(const TextMap& map, std::string_view separator, bool trailing) {
  std::string text;
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it != map.begin()) text += separator;
    text += it->first;
    text += '=';
    text += it->second;
  }
  if (trailing && !map.empty()) text += separator;
  return text;
}

std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator,
                        bool trailing) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  // An empty list gives an empty text, never a lone separator. Splitting a text with a trailing
  // separator gives one more, empty, piece.
  if (trailing && !items.empty()) text += separator;
  return text;
}

// Looks up with find, so nothing is inserted. An absent key and a key with an empty value look the
// same to the caller.
std::string GetMapValue(const TextMap& map, const std::string& key) {
  auto it = map.find(key);
  return it != map.end() ? it->second : std::string();
}

}  // namespace qvcom
