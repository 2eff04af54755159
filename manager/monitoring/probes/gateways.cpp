#include "manager/monitoring/probes/gateways.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace probes {
namespace {

constexpr uint32_t kGatewayFlag = 0x2;

bool ParseHex(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The table holds the address in the machine's byte order, as the kernel stores it: on the
// little-endian machines this runs on, the first byte of the address is the lowest.
std::string Dotted(uint32_t address) {
  return std::to_string(address & 0xFF) + "." + std::to_string((address >> 8) & 0xFF) + "." +
         std::to_string((address >> 16) & 0xFF) + "." + std::to_string(address >> 24);
}

}  // namespace

std::vector<std::string> ParseRouteGateways(const std::string& routeTable) {
  std::vector<std::string> gateways;
  std::istringstream lines(routeTable);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    uint32_t address = 0;
    uint32_t flagBits = 0;
    if (!ParseHex(gateway, address) || !ParseHex(flags, flagBits)) continue;
    if ((flagBits & kGatewayFlag) == 0 || address == 0) continue;
    const std::string text = Dotted(address);
    if (std::find(gateways.begin(), gateways.end(), text) == gateways.end())
      gateways.push_back(text);
  }
  return gateways;
}

bool ReadGateways(std::vector<std::string>& gateways, platform::FileSystem& fileSystem) {
  std::string table;
  if (!fileSystem.ReadFile("/proc/net/route", &table).ok()) return false;
  gateways = ParseRouteGateways(table);
  return true;
}

}  // namespace probes
