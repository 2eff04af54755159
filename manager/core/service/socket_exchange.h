// One exchange of the socket service on an accepted connection, as the ERP system frames it:
//
//   offset 0, 8 bytes: the packet's length in decimal ASCII digits, blanks after the digits
//   offset 8, n bytes: the packet, 8-bit text taken byte for byte
//
// The request header, without its trailing blanks, must be non-empty digits (leading zeros
// allowed) giving 1 to 10,485,760. The text handed to the processing is the 8 header bytes as
// received followed by the packet. The answer goes back framed the same way (the decimal length
// and blanks up to 8 characters), in pieces of at most 10,240 bytes.
//
// The request is gathered before the exchange (socket_connection.h) and handed over with how its
// gathering ended. Bounds and faults: a request whose bytes stop for the data wait, or that is
// not whole within the request time-out, is answered with SDKM009; the end of the stream (a read
// of 0 bytes) before a whole request is answered with SDKM008, so a partial packet is never
// passed on; a request that the gathering budget had no room for is answered with SDKM290,
// unread (SDKM035 when the address check refuses its client); an answer of 100,000,000 bytes or
// more, which an 8-digit header cannot frame, is replaced by the error packet; a failed write is a
// connection error. Every failure of the request is answered with the manager's error packet where
// the connection still allows it, and the exchange is always written to the communication log.
//
// Threads: one exchange per call, on the calling thread; `stopping` is polled before every wait,
// read and written piece.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "framework/types/t_exception.h"
#include "manager/core/service/socket_request_frame.h"

class ManagerPort;

struct SocketExchangeLimits {
  std::chrono::milliseconds data_wait{30'000};
  std::chrono::milliseconds request_time{30'000};
  // A request earns a second more than request_time for every this many of its bytes that came.
  size_t request_min_rate = 8'192;
};

// The request text of the gathered frame (header as received + packet); raises TException with
// the message of the fault (SDKM007 to SDKM009, SDKM035, SDKM067, SDKM088, SDKM089, SDKM169,
// SDKM290).
std::string TakeSocketRequest(int socket, SocketRequestFrame& frame, SocketGathering gathering);

// The 8-byte header of a response of that length: the decimal length and blanks after it.
std::string SocketResponseHeader(size_t length);

// Writes header and response and returns what was written; raises TException (SDKM011) when the
// connection is lost or the service stops.
std::string WriteSocketResponse(int socket, const std::string& response,
                                const SocketExchangeLimits& limits,
                                const std::atomic<bool>& stopping);

// The whole exchange on a connection whose request was gathered into the frame; never throws.
// With `ending` set (the service stops) the request is not processed: it is answered SDKM285, as
// it will not reach the bank. The caller closes the socket.
void ServeSocketExchange(int socket, ManagerPort& port, const SocketExchangeLimits& limits,
                         const std::atomic<bool>& stopping, SocketRequestFrame& frame,
                         SocketGathering gathering, const std::atomic<bool>& ending);
