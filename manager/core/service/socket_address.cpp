/*
 * Reads a socket's address into text and port, and reduces address text to the form a client is
 * counted by. The peer and local lookups share AddressOf, since getpeername and getsockname take
 * the same arguments. AddressGroup works on text alone and needs no socket.
 */
#include "manager/core/service/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <iterator>

namespace {

using AddressCall = int (*)(int, sockaddr*, socklen_t*);

void AddressOf(AddressCall call, int socket, std::string& ip, int& port) {
  ip.clear();
  port = -1;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // A failed call leaves the empty text and port -1 set above.
  if (call(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  // Any other address family arrives here with the text still empty and the port still -1.
  ip = text;
}

}  // namespace

void PeerAddress(int socket, std::string& ip, int& port) {
  AddressOf(getpeername, socket, ip, port);
}

std::string PeerAddress(int socket) {
  std::string ip;
  int port = -1;
  PeerAddress(socket, ip, port);
  return ip;
}

void LocalAddress(int socket, std::string& ip, int& port) {
  AddressOf(getsockname, socket, ip, port);
}

std::string AddressGroup(const std::string& ip) {
  in6_addr v6{};
  if (ip.find(':') == std::string::npos || inet_pton(AF_INET6, ip.c_str(), &v6) != 1) return ip;
  char text[INET6_ADDRSTRLEN] = {};
  // Must come before the /64 cut: mapped addresses share their first 8 zero bytes, so all IPv4
  // clients in this form would fall into one group. The IPv4 address is in the last 4 of the 16
  // bytes.
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
    return text;
  }
  // Clears the lower 64 bits: "2001:db8:1:2:3:4:5:6" becomes "2001:db8:1:2::/64".
  std::fill(std::begin(v6.s6_addr) + 8, std::end(v6.s6_addr), 0);
  inet_ntop(AF_INET6, &v6, text, sizeof text);
  return std::string(text) + "/64";
}
