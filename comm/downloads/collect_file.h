// Collect files: several property files in one text, each entry a header line "@@" followed by
// the file's name relative to the property folder, then its content lines up to the next header
// or the end of the text (their line ends belong to the content). Lines end with LF or CR LF; a
// CR must be followed by LF. Lines before the first header are skipped.
//
// The header's name loses its line end, CR LF or LF alike, and every entry is read up to the end
// of the text, the last one included.
//
// Failures (TException): QVCM166 when the text holds no header or a header has no name; QVCM167
// for a CR at the very end of the text, QVCM168 for a CR not followed by LF, inside an entry
// prefixed by "读取属性文件" + name + "时报错:".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvcom {

struct CollectEntry {
  std::string name;
  std::string content;
};

std::vector<CollectEntry> ParseCollectFile(std::string_view text);

}  // namespace qvcom
