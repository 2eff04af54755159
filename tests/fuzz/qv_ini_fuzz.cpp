// Fuzz target of the single-record configuration text (QVIni): any bytes are parsed; content its
// writer accepts must read back with the same sections and keys, and write the same text again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "framework/config/qv_ini.h"
#include "round_trip.h"

namespace {

using Content = std::map<std::string, std::map<std::string, std::string>>;

Content ContentOf(const QVIni& ini) {
  Content content;
  for (const auto& [name, record] : ini) content[name].insert(record.begin(), record.end());
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QVIni ini;
  ini.Parse(QVString(reinterpret_cast<const char*>(data), size));
  std::string text;
  if (!WrittenText([&] { return std::string(ini.ToString()); }, text)) return 0;
  QVIni back;
  back.Parse(text);
  RequireSame(ContentOf(ini), ContentOf(back), "QVIni content");
  RequireSame(text, back.ToString(), "QVIni text");
  return 0;
}
