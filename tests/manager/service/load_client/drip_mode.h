// The load client's drip mode: connections that send a partial unit (a TLS hello's first bytes,
// a request's head, a SOCKET frame's head) and then one more byte of it every period, from many
// loopback addresses, opened again at once when the service ends them, until standard input ends.
#pragma once

// argv: drip <http|tls|socket> <port> <connections> <first address> <addresses> <period ms> [<first
// bytes>]. Returns the exit code.
int DripConnections(int argc, char** argv);
