// The load client's hold mode: connections that start a request and never finish it, or send it
// a byte a second, from many loopback addresses, held until standard input ends.
#pragma once

// argv: hold <kind> <port> <partial> <slow> <first address> <addresses> [<body bytes> [reopen]].
// Returns the exit code.
int HoldConnections(int argc, char** argv);

// Raises the soft limit of open descriptors to the hard one.
void RaiseDescriptorLimit();
