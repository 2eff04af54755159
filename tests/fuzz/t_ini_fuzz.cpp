// Fuzz target of the plain INI text (TIni): any bytes are loaded; content its writer accepts must
// load back with the same sections and entries. The format's own limit is allowed for: a line is
// trimmed and loses one closing CR, so a value ending in CR loses it (and the blanks before it)
// when read again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "framework/config/t_ini.h"
#include "round_trip.h"

namespace {

using Content = std::map<std::string, TIni::EntryList>;

std::string AsReadAtLineEnd(std::string value) {
  if (!value.empty() && value.back() == '\r') {
    value.pop_back();
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  return value;
}

Content ContentOf(TIni& ini, bool asWritten) {
  Content content;
  for (const std::string& name : ini.ListSection()) {
    TIni::EntryList entries = ini.GetSection(name);
    if (asWritten) {
      for (auto& entry : entries) entry.second = AsReadAtLineEnd(entry.second);
    }
    content[name] = std::move(entries);
  }
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIni ini;
  ini.LoadFromStream(std::string(reinterpret_cast<const char*>(data), size));
  std::string text;
  if (!WrittenText([&] { return ini.ToString(); }, text)) return 0;
  TIni back;
  back.LoadFromStream(text);
  RequireSame(ContentOf(ini, true), ContentOf(back, false), "TIni content");
  return 0;
}
