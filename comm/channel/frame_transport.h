// FrameTransport: one exchange of a whole frame with the host, the seam between the channel and
// HTTP. HttpFrameTransport posts the frame to the host's servlet through its own HTTP client
// (one kept-alive connection per channel), with the time-out of the setting
// ChannelPostTimeoutMs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "comm/transport/http_client.h"

namespace qvcom {

class FrameTransport {
 public:
  virtual ~FrameTransport() = default;
  // The reply bytes. TIoException "QVCM176 ...：%1 ;" followed by the failure text when the
  // request fails, "QVCM177 ..." when it succeeds without a reply.
  virtual std::string Post(std::string_view frame) = 0;
};

struct ChannelAddress {
  std::string host;  // lower case
  std::string port;
  std::string servletPath;
  std::string proxy;  // the proxy setting text in its clear form
  bool https = false;
  int timeoutMs = 0;  // 0: the setting ChannelPostTimeoutMs
  // When set, gives the proxy setting's clear form for each post in place of `proxy`, so that a
  // proxy password is held only while its request is built.
  std::function<std::string()> proxyForRequest;
};

class HttpFrameTransport : public FrameTransport {
 public:
  // TIoException "QVCM169 ..." for an empty host or port.
  HttpFrameTransport(ChannelAddress address, std::string_view bankRoots);
  std::string Post(std::string_view frame) override;

 private:
  ChannelAddress address_;
  HttpClient client_;
};

}  // namespace qvcom
