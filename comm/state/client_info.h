// The client information that InitCom collects and the channel handshake sends: the computer's
// host name, its IPv4 addresses, the address of its first network adapter and its processor
// identification.
#pragma once

#include <string>

#include "comm/text/key_value_text.h"

namespace qvcom {

// The hardware address of the first network adapter the system lists (loopback excluded) as
// twelve upper-case hexadecimal digits; twelve zeros when there is none.
std::string GetMacText();

// CPUID leaf 1's EDX then EAX, each as eight upper-case hexadecimal digits; sixteen zeros on a
// processor without CPUID.
std::string GetCpuIdText();

// CNAME (the host name, at most 255 bytes), LIP (the host name's IPv4 addresses in dotted form,
// joined by "," in the order the name service gives them; empty when it does not resolve), MAC
// and CPUID.
TextMap CollectClientInfo();

}  // namespace qvcom
