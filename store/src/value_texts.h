// The texts in which structured values cross the store, over the container text codec: record
// text, string list text, record list text, table text and row text, and the counts the size
// operations report.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data_container.h"

namespace gdm_store {

// Fields in name order as name "=" escaped value, joined by " ;", nothing after the last.
std::string RecordText(const CodecRecord& record);
// Pieces cut at " ;"; empty pieces, pieces beginning with ";" or "#" and pieces without "=" are
// skipped; the name ends at the first "="; values restored; a later name wins.
CodecRecord ReadRecordText(const std::string& text);

// Escaped items joined by CR LF, nothing after the last (string list text, row text, name lists).
std::string LinesText(const StringRow& items);
// Items cut at " ;", each restored; the piece after the last " ;" is always the last item.
StringRow ReadItemsText(const std::string& text);

// Every record's text followed by CR LF.
std::string RecordListText(const CodecRecordList& records);
// One record per non-empty piece cut at CR LF.
CodecRecordList ReadRecordListText(const std::string& text);

// Every row's escaped cells joined by " ;", each row followed by CR LF.
std::string TableText(const std::vector<StringRow>& rows);
// Rows cut at CR LF (empty pieces skipped), cells cut at " ;".
std::vector<StringRow> ReadTableText(const std::string& text);

// The element count of a value as the store reports it (saturated at the int32_t maximum).
template <typename Sequence>
int32_t CountOf(const Sequence& values) {
  const size_t size = values.size();
  constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(size < kMax ? size : kMax);
}

}  // namespace gdm_store
