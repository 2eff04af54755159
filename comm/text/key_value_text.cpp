// Splitting and joining key=value texts.
#include "comm/text/key_value_text.h"

namespace qvcom {

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) break;
    pieces.emplace_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

TextMap ParseProperties(std::string_view text, std::string_view separator) {
  TextMap map;
  for (const std::string& piece : SplitString(text, separator)) {
    if (piece.empty() || piece[0] == ';' || piece[0] == '#') continue;
    const size_t equals = piece.find('=');
    if (equals == std::string::npos) continue;
    map[piece.substr(0, equals)] = piece.substr(equals + 1);
  }
  return map;
}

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
  if (trailing && !items.empty()) text += separator;
  return text;
}

std::string GetMapValue(const TextMap& map, const std::string& key) {
  auto it = map.find(key);
  return it != map.end() ? it->second : std::string();
}

}  // namespace qvcom
