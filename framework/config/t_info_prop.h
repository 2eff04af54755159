// TInfoProp: a small sectioned text held in memory: named sections, each a map from field name to
// value. The business module reads the output of the base module's login with it.
//
// Text form: per section a header line "[" name "]", then one line of the section's fields
// (name "=" value, joined by the field separator " ;"), each line ended by the line separator
// CR LF; CR and LF inside values are written as the field-list markers and restored on reading.
//
// The fields are public: callers read the section map directly (find() before indexing, since
// indexing a missing name inserts an empty section). A plain value used by one thread at a time.
#pragma once

#include <map>
#include <string>

class TInfoProp {
 public:
  using Fields = std::map<std::string, std::string>;

  // Adds the sections of text to sections (which is not cleared first); a section read again
  // replaces the earlier one. Never reports: lines it cannot use are skipped.
  //  - lines are cut at every lineSeparator (a lone CR or LF ends no line);
  //  - empty lines and lines beginning with ";" or "#" are skipped;
  //  - a line beginning with "[" and ending with "]" is a header: the fields gathered so far are
  //    stored under the current name when it is not empty (and then emptied), and the name
  //    between the brackets, untrimmed, becomes the current name;
  //  - any other line replaces the gathered fields by its own (so a section keeps its last field
  //    line, and fields before the first header go to the first section when it has none);
  //  - at the end, the gathered fields are stored only when the name and the fields are not empty.
  void Parse(const std::string& text);

  std::string lineSeparator = "\r\n";
  std::string fieldSeparator = " ;";
  std::map<std::string, Fields> sections;
};
