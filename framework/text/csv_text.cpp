/*
 * Builds the table's whole text in memory, then hands it over in one write whose result is
 * returned.
 */
#include "framework/text/csv_text.h"

#include "framework/text/file_utils.h"
#include "framework/types/qv_string_vector.h"

std::string CsvQuote(const std::string& text) {
  std::string converted;
  converted.reserve(text.size() + 2);
  bool quote = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '"') {
      converted += "\"\"";
      quote = true;
    } else if (ch == '\r' || ch == '\n') {
      converted += "\r\n";
      // Steps over the LF of a CR LF pair, which would otherwise add a second CR LF; LF followed
      // by CR still counts as two line ends.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      quote = true;
    } else {
      if (ch == ',') quote = true;
      converted += ch;
    }
  }
  return quote ? "\"" + converted + "\"" : converted;
}

bool WriteCsvFile(const QVPropertyVector& table, const std::string& path,
                  const std::string& columns, const std::string& separator,
                  platform::FileSystem& fs) {
  const QVStringVector names(columns, separator, false);
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ',';
    text += "\"" + names[i] + "\"";
  }
  text += "\r\n";
  for (size_t row = 0; row < table.size(); ++row) {
    // The break goes before each record except the first, because the header has already ended its
    // own line; an empty table leaves just the header.
    if (row > 0) text += "\r\n";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) text += ',';
      text += CsvQuote(table[row].GetValue(names[i]));
    }
  }
  return WriteBinaryFile(path, text, fs);
}
