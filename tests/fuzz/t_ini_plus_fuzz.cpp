// Fuzz target of the multi-record INI text (TIniPlus): any bytes are loaded, with or without
// preparing raw line breaks (the lowest bit of the first byte); a table its writer accepts must
// load back, both ways, with the same sections, records and fields; written again, it gives a
// text that reads back as itself. The format's own limits are allowed for: a record without
// fields is written as " ;", which reads back as a comment, and a lone CR in a value is written
// as the CR marker, which reads back as CR LF.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/config/t_ini_plus.h"
#include "round_trip.h"

namespace {

using Content = std::map<std::string, std::vector<TIniPlus::Record>>;

std::string LoneCrAsCrLf(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    out += value[i];
    if (value[i] == '\r' && (i + 1 == value.size() || value[i + 1] != '\n')) out += '\n';
  }
  return out;
}

// The content as it reads back after being written.
Content WrittenContentOf(TIniPlus& table) {
  Content content;
  for (const std::string& name : table.ListSectionName()) {
    auto& list = content[name];
    for (const TIniPlus::Record& record : table[name]) {
      if (record.empty()) continue;
      TIniPlus::Record& kept = list.emplace_back();
      for (const auto& [field, value] : record) kept[field] = LoneCrAsCrLf(value);
    }
  }
  return content;
}

Content ContentOf(TIniPlus& table) {
  Content content;
  for (const std::string& name : table.ListSectionName()) content[name] = table[name];
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool prepare = size > 0 && (data[0] & 1) != 0;
  TIniPlus table;
  table.LoadStream(std::string(reinterpret_cast<const char*>(data), size), prepare);
  std::string text;
  if (!WrittenText([&] { return table.ToStream(); }, text)) return 0;
  const Content expected = WrittenContentOf(table);
  for (const bool prepareAgain : {false, true}) {
    TIniPlus back;
    back.LoadStream(text, prepareAgain);
    RequireSame(expected, ContentOf(back), "TIniPlus content");
    // Read back, the table writes a text that reads back as itself.
    const std::string again = back.ToStream();
    TIniPlus third;
    third.LoadStream(again, prepareAgain);
    RequireSame(again, third.ToStream(), "TIniPlus text");
  }
  return 0;
}
