// Key=value texts: pieces separated by a separator text (CR LF, LF or " ;" by use). A piece is a
// pair when it is not empty, does not begin with ";" or "#", and holds "="; the key is the text
// before the first "=", the value the rest (further "=" included). Nothing is trimmed.
// Stateless and thread-safe.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qvcom {

using TextMap = std::map<std::string, std::string>;

// The pieces between the separators, in order: empty pieces stay, and so does the piece after the
// last separator (an empty text gives one empty piece). An empty separator gives the whole text.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

// The pairs of the pieces; a later pair overwrites an earlier one of the same key.
TextMap ParseProperties(std::string_view text, std::string_view separator);

// key "=" value for every entry in key order, joined by the separator, with one more separator
// after the last entry when `trailing` is set.
std::string JoinProperties(const TextMap& map, std::string_view separator, bool trailing);

// The items joined by the separator, with one more separator after the last item when `trailing`
// is set.
std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator,
                        bool trailing);

// The value, or the empty text when the key is absent.
std::string GetMapValue(const TextMap& map, const std::string& key);

}  // namespace qvcom
