// Fuzz target of the packet text (QVIniPlus): any bytes are parsed; a packet its writer accepts
// must read back with the same sections, records and fields; written again, it gives a text that
// reads back as itself.
// Records without fields are written as empty lines, which the reader skips: the format does not
// keep them, so they are left out of the comparison.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "round_trip.h"

namespace {

using Content = std::map<std::string, std::vector<std::map<std::string, std::string>>>;

Content ContentOf(const QVIniPlus& packet) {
  Content content;
  for (const auto& [name, records] : packet) {
    auto& list = content[name];
    for (const QVProperty& record : records) {
      if (!record.empty()) list.emplace_back(record.begin(), record.end());
    }
  }
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QVIniPlus packet;
  packet.Parse(QVString(reinterpret_cast<const char*>(data), size));
  std::string text;
  if (!WrittenText([&] { return std::string(packet.ToString()); }, text)) return 0;
  QVIniPlus back;
  back.Parse(text);
  RequireSame(ContentOf(packet), ContentOf(back), "QVIniPlus content");
  // Read back, the packet writes a text that reads back as itself.
  const QVString again = back.ToString();
  QVIniPlus third;
  third.Parse(again);
  RequireSame(again, third.ToString(), "QVIniPlus text");
  return 0;
}
