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
  const auto until = std::min(Clock::now() + wait, deadline);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{socket, events, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

std::string ReadExact(int socket, size_t count, const SocketExchangeLimits& limits,
                      Clock::time_point deadline, const std::atomic<bool>& stopping) {
  std::string result;
  result.reserve(count);
  char piece[kSocketPieceBytes];
  while (result.size() < count) {
    if (stopping.load()) {
      throw TException(MessageWithCode("SDKM008"));
    }
    if (!WaitFor(socket, POLLIN, limits.data_wait, deadline)) {
      throw TException(MessageWithCode("SDKM009"));
    }
    const size_t want = std::min(count - result.size(), kSocketPieceBytes);
    const ssize_t got = recv(socket, piece, want, MSG_DONTWAIT);
    if (got == 0) {
      // The peer ended the stream: what came so far is no whole packet.
      throw TException(MessageWithCode("SDKM008"));
    }
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      throw TException(MessageWithCode("SDKM008"));
    }
    result.append(piece, static_cast<size_t>(got));
  }
  return result;
}

int32_t SystemEncoding() { return IsSystemBig5Lang() ? 1 : 0; }

}  // namespace

std::string ReadSocketRequest(int socket, const SocketExchangeLimits& limits,
                              const std::atomic<bool>& stopping) {
  if (socket < 0) {
    throw TException(MessageWithCode("SDKM007"));
  }
  const Clock::time_point deadline = Clock::now() + limits.request_time;
  const std::string received = ReadExact(socket, kSocketHeaderBytes, limits, deadline, stopping);
  std::string header = received;
  header.erase(header.find_last_not_of(' ') + 1);
  if (header.empty()) {
    throw TException(MessageText("SDKM088", false));
  }
  if (header.find_first_not_of("0123456789") != std::string::npos) {
    throw TException(MessageText("SDKM067", false));
  }
  const size_t length = std::stoul(header);  // at most 8 digits
  if (length == 0) {
    throw TException(MessageText("SDKM089", false));
  }
  if (length > kLargestRequestBytes) {
    throw TException(MessageText("SDKM169", false));
  }
  return received + ReadExact(socket, length, limits, deadline, stopping);
}

std::string SocketResponseHeader(size_t length) {
  std::string header = std::to_string(length);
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
    if (stopping.load() ||
        !WaitFor(socket, POLLOUT, limits.data_wait, Clock::now() + limits.data_wait)) {
      throw TException(MessageWithCode("SDKM011"));
    }
    const size_t piece = std::min(kSocketPieceBytes, text.size() - written);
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
                         const std::atomic<bool>& stopping) {
  RequestValues values;
  std::string request, response, log_text;
  const std::string client = PeerAddress(socket);
  try {
    try {
      request = ReadSocketRequest(socket, limits, stopping);
      port.LogReceive(values, request, client);
      response = port.Process(request, client, values);
      if (response.size() > kLargestSocketResponseBytes) {
        response = port.BuildErrorPacket({}, -9, MessageWithCode("SDKM232"), values.encoding);
      }
    } catch (const TException& e) {
      response = port.BuildErrorPacket({}, -9, e.GetMessage(), SystemEncoding());
    }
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
