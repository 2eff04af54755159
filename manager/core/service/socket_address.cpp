#include "manager/core/service/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using AddressCall = int (*)(int, sockaddr*, socklen_t*);

void AddressOf(AddressCall call, int socket, std::string& ip, int& port) {
  ip.clear();
  port = -1;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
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
