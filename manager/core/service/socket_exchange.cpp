/*
 * Turns a gathered frame into a written answer and its log entries. ServeSocketExchange takes the
 * request text, has the port process it, then writes the framed response. A TException raised
 * before the write becomes an error packet for the client; one raised by the write only changes
 * the logged text. Writing alternates between waiting for room with poll and sending without
 * blocking, so a stalled client cannot hold the thread inside send.
 */
#include "manager/core/service/socket_exchange.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "framework/text/code_page_text.h"
#include "manager/core/options/message_text.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/service/service_limits.h"
#include "manager/core/service/socket_address.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the socket until the earlier of the data wait and the deadline.
bool WaitFor(int socket, short events, std::chrono::milliseconds wait, Clock::time_point deadline) {
  // The end is fixed once, so waits restarted after a signal do not add up to more than the limit.
  const auto until = std::min(Clock::now() + wait, deadline);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    // Less than a whole millisecond counts as passed. This also keeps a negative timeout from
    // poll, which would wait without end.
    if (left.count() <= 0) return false;
    pollfd descriptor{socket, events, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(left.count()));
    // An error or hang-up on the socket also counts as ready; the send that follows reports it.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

int32_t SystemEncoding() { return IsSystemBig5Lang() ? 1 : 0; }

}  // namespace

std::string TakeSocketRequest(int socket, SocketRequestFrame& frame, SocketGathering gathering) {
  if (socket < 0) {
    throw TException(MessageWithCode("SDKM007"));
  }
  // The refusals are checked first because a refused frame may have been emptied and would
  // otherwise be answered as a client that ended early.
  if (gathering == SocketGathering::kRefused) {
    throw TException(MessageWithCode("SDKM290"));
  }
  if (gathering == SocketGathering::kRefusedClient) {
    throw TException(MessageWithCode("SDKM035"));
  }
  // Checked before Whole(), which is also false for a faulty header and would hide the header's
  // own message.
  if (!frame.Fault().empty()) {
    throw TException(frame.Fault());
  }
  if (!frame.Whole()) {
    throw TException(
        MessageWithCode(gathering == SocketGathering::kTimedOut ? "SDKM009" : "SDKM008"));
  }
  return frame.Take();
}

std::string SocketResponseHeader(size_t length) {
  std::string header = std::to_string(length);
  // A length of 1234 gives "1234" and four blanks. A longer number is not cut, so the caller keeps
  // the response within 8 digits.
  if (header.size() < kSocketHeaderBytes) header.append(kSocketHeaderBytes - header.size(), ' ');
  return header;
}

std::string WriteSocketResponse(int socket, const std::string& response,
                                const SocketExchangeLimits& limits,
                                const std::atomic<bool>& stopping) {
  if (socket < 0) {
    throw TException(MessageWithCode("SDKM010"));
  }
  const std::string text = SocketResponseHeader(response.size()) + response;
  size_t written = 0;
  while (written < text.size()) {
    // The wait starts afresh for each attempt, so a slow client that keeps taking bytes is not
    // bound by one total time. A stop is noticed between pieces and can end a response midway.
    if (stopping.load() ||
        !WaitFor(socket, POLLOUT, limits.data_wait, Clock::now() + limits.data_wait)) {
      throw TException(MessageWithCode("SDKM011"));
    }
    const size_t piece = std::min(kSocketPieceBytes, text.size() - written);
    // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE that could end
    // the process. Fewer bytes than the piece may be taken; the loop goes on from the count sent.
    const ssize_t sent = send(socket, text.data() + written, piece, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      throw TException(MessageWithCode("SDKM011"));
    }
    written += static_cast<size_t>(sent);
  }
  return text;
}

void ServeSocketExchange(int socket, ManagerPort& port, const SocketExchangeLimits& limits,
                         const std::atomic<bool>& stopping, SocketRequestFrame& frame,
                         SocketGathering gathering, const std::atomic<bool>& ending) {
  // Declared outside the try blocks so that the final log call has whatever was filled in before a
  // failure.
  RequestValues values;
  std::string request, response, log_text;
  const std::string client = PeerAddress(socket);
  try {
    try {
      request = TakeSocketRequest(socket, frame, gathering);
      port.LogReceive(values, request, client);
      // Tested after LogReceive, so a request turned away during a stop is still logged as
      // received.
      if (ending.load()) throw TException(MessageWithCode("SDKM285"));
      response = port.Process(request, client, values);
      // The limit is the largest length the 8-digit header can state, so it must be applied before
      // the write.
      if (response.size() > kLargestSocketResponseBytes) {
        response = port.BuildErrorPacket({}, -9, MessageWithCode("SDKM232"), values.encoding);
      }
    } catch (const TException& e) {
      response = port.BuildErrorPacket({}, -9, e.GetMessage(), SystemEncoding());
    } catch (const std::bad_alloc&) {
      // The process could map no more for it (its address-space limit reached; a frame held in
      // pages is copied for its handler): refused as one the service has no room for.
      response = port.BuildErrorPacket({}, -9, MessageWithCode("SDKM290"), SystemEncoding());
    }
    // A failed write has its own handler: the response is kept for the log with the fault's
    // message after it, and no second answer is tried.
    try {
      log_text = WriteSocketResponse(socket, response, limits, stopping);
    } catch (const TException& e) {
      log_text = response + "\r\n" + e.GetMessage();
    }
  } catch (const std::exception& e) {
    log_text = response + "\r\nSystem Error:" + e.what();
  } catch (...) {
    log_text = response + "\r\nSystem Error:QVSdkSocket::SocketManage";
  }
  try {
    port.LogSend(values, request, log_text, client);
  } catch (...) {
    // The log is the last step; nothing else is left to tell.
  }
}
