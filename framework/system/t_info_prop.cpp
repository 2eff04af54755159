/*
 * Collects the fields below each "[name]" line and stores them in sections under that name; a
 * later section of the same name replaces the earlier one.
 */
#include "framework/system/t_info_prop.h"

#include "framework/types/container_codec.h"

namespace {

bool IsHeader(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

void TInfoProp::Parse(const std::string& text) {
  CodecStringList lines;
  StringToVector(text, lineSeparator, lines);
  std::string name;
  CodecRecord fields;
  for (const std::string& line : lines) {
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (IsHeader(line)) {
      if (!name.empty()) {
        sections[name] = fields;
        fields.clear();
      }
      name = line.substr(1, line.size() - 2);
      continue;
    }
    StringToMap(line, fields, fieldSeparator);
  }
  // No header follows the last section, so it is stored here, and only if it has fields.
  if (!name.empty() && !fields.empty()) sections[name] = fields;
}
