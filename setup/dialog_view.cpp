/*
 * Linear prefix search that returns at the first hit, so among several matching lines the earliest
 * wins.
 */
#include "setup/dialog_view.h"

#include "qvplatform/ascii.h"

int FindListLine(const std::vector<std::string>& lines, const std::string& prefix) {
  const std::string wanted = platform::AsciiLower(prefix);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A line shorter than the prefix cannot match: "Ab" finds "abc", not "a".
    if (lines[i].size() >= prefix.size() &&
        platform::AsciiLower(std::string_view(lines[i]).substr(0, prefix.size())) == wanted) {
      return static_cast<int>(i);
    }
  }
  return -1;
}
