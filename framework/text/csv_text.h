// Comma-separated text of a table: a header line of the chosen field names, then one line per
// record with the values of those fields, for the list views' export to a text file.
//
// Re-entrant; the table is only read.
#pragma once

#include <string>

#include "qvplatform/file_system.h"
#include "framework/types/qv_property_vector.h"

// Writes the table to path (replacing the file): the column list split at separator (empty
// pieces dropped) names the fields and their order; a header line of the names, each between
// double quotes, ended by CR LF; then the records in table order, values through CsvQuote joined
// by ",", records separated by CR LF (none after the last). A record without a field writes an
// empty value. True when the whole text was written.
bool WriteCsvFile(const QVPropertyVector& table, const std::string& path,
                  const std::string& columns, const std::string& separator,
                  platform::FileSystem& fs = platform::DefaultFileSystem());

// The text as one CSV field: double quotes doubled, every line end (CR LF, lone CR, lone LF) as
// CR LF, and the whole between double quotes when it held a double quote, a comma, CR or LF.
std::string CsvQuote(const std::string& text);
