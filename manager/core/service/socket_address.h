// The addresses of a connected socket as text ("127.0.0.1", "::1") with their ports, as the
// services report a client and group its connections.
#pragma once

#include <string>

// The peer's address and port; an empty text and port -1 when the socket has none.
void PeerAddress(int socket, std::string& ip, int& port);
std::string PeerAddress(int socket);
// The local end's address and port, alike.
void LocalAddress(int socket, std::string& ip, int& port);

// The address a client is counted by: an IPv4 address as it is (also from its IPv6-mapped form
// "::ffff:10.0.0.5"), an IPv6 address by its /64 network ("2001:db8:1:2::/64"), since one client
// may be given a whole /64; any other text unchanged.
std::string AddressGroup(const std::string& ip);
