// The client information of the channel handshake.
#include "comm/state/client_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netpacket/packet.h>
#include <unistd.h>

#include <cstdio>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace qvcom {
namespace {

constexpr size_t kHostNameSize = 255;

std::string HostName() {
  // gethostname need not end a shortened name with a zero byte; the extra zeroed byte does. A
  // failure gives an empty name.
  char name[kHostNameSize + 1] = {};
  if (::gethostname(name, kHostNameSize) != 0) return std::string();
  return name;
}

std::string IpAddresses(const std::string& hostName) {
  if (hostName.empty()) return std::string();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Asking for one socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &result) != 0) return std::string();
  std::string text;
  for (const addrinfo* entry = result; entry != nullptr; entry = entry->ai_next) {
    char dotted[INET_ADDRSTRLEN] = {};
    // The cast holds because the hints admit IPv4 results only.
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof dotted) == nullptr) continue;
    if (!text.empty()) text += ',';
    text += dotted;
  }
  ::freeaddrinfo(result);
  return text;
}

}  // namespace

std::string GetMacText() {
  unsigned char mac[6] = {};
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      // The list also has entries without an address and entries for IP addresses; only AF_PACKET
      // ones carry a hardware address.
      if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
      if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
      const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
      // Adapters with a shorter hardware address are passed over, and the first that fits ends the
      // search. If none does, or the list cannot be read, mac stays zero.
      if (link->sll_halen < 6) continue;
      for (int i = 0; i < 6; ++i) mac[i] = link->sll_addr[i];
      break;
    }
    ::freeifaddrs(list);
  }
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

std::string GetCpuIdText() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
#if defined(__x86_64__) || defined(__i386__)
  // __get_cpuid returns 0 when the processor does not offer leaf 1. On other architectures this
  // call is left out and the zeros above remain.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) eax = edx = 0;
#endif
  // Sixteen digits and the final zero byte; edx = 1 and eax = 2 give "0000000100000002".
  char text[17];
  std::snprintf(text, sizeof text, "%08X%08X", edx, eax);
  return text;
}

// All four keys are present even when a lookup fails; the value is then empty or zeros.
TextMap CollectClientInfo() {
  const std::string name = HostName();
  return TextMap{{"CNAME", name},
                 {"LIP", IpAddresses(name)},
                 {"MAC", GetMacText()},
                 {"CPUID", GetCpuIdText()}};
}

}  // namespace qvcom
