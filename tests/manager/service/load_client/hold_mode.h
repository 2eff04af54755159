// The load client's hold mode: connections that start a request and never finish it, or send it
// a byte a second, from many loopback addresses, held until standard input ends.
#pragma once

#include <cstddef>
#include <string>

// argv: hold <kind> <port> <partial> <slow> <first address> <addresses>
//       [<body bytes> [reopen|whole[:<ms>]]].
// Returns the exit code.
int HoldConnections(int argc, char** argv);

// Raises the soft limit of open descriptors to the hard one.
void RaiseDescriptorLimit();

// A connection from the loopback address `from` to the service's port on 127.0.0.1 (blocking,
// without delayed small writes, reads bounded to 10 s); -1 when it could not be opened.
int ConnectFrom(const std::string& from, int port);

// The loopback address `number` places after 127.0.0.0 ("127.0.0.5", "127.0.40.60").
std::string LoopbackAddress(size_t number);

// The 8-byte head of a SOCKET frame whose packet has `packet_bytes` bytes (its length, blanks
// after it).
std::string SocketFrameHead(size_t packet_bytes);

// How the service ended the connections that it ended, as the load client saw them: with bytes
// (an answer), closed with nothing, or reset with nothing.
struct ServiceEnds {
  size_t answered = 0;
  size_t closed = 0;
  size_t closed_late = 0;  // of those closed, a second or more after their connect (hold mode)
  size_t reset = 0;
  // Whole requests (hold mode): each connection closed with nothing is counted once more, either
  // as ended in its client's turn before that turn's bytes came (its request not written yet, or
  // written only after the end, which the system answered with a reset), of those in the TLS
  // handshake (its client's last flight not come), or as closed after its request came (the
  // service read it and said nothing).
  bool whole = false;
  size_t before_bytes = 0;
  size_t in_handshake = 0;
  size_t after_request = 0;
  // Of those ended in the TLS handshake, the shortest turn: from the arrival of the service's
  // flight to the arrival of its end, as the system stamped them (to its clock's tick); -1 when
  // none.
  long shortest_turn_ms = -1;
  // Of those closed or reset: after every byte written had come (the service's system had
  // acknowledged them), and of those, over TLS, before the service had ended its handshake (no
  // session ticket had come: a TLS 1.3 client writes its request after its last flight, before
  // the service has read it).
  size_t came = 0;
  size_t came_in_handshake = 0;
  // "answered A, closed with nothing C (L a second or more after the connect), reset R", then for
  // whole requests "; of those closed: before their turn's bytes came B (in the TLS handshake H,
  // their shortest turn T ms), after their request came Q", then ", N after their bytes came (S
  // in the service's TLS handshake)" when some were
  std::string Text() const;
  // Adds another thread's counts.
  ServiceEnds& operator+=(const ServiceEnds& other);
};

// Whether the service ended the connection (answered it, or closed it); reads what came and,
// given `ends`, counts how it ended (over plain connections, whose bytes are the answer).
bool EndedByService(int fd, ServiceEnds* ends = nullptr);
