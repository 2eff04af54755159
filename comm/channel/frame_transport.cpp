/*
 * Posts one whole frame to the host's servlet over HTTP and hands back the reply bytes. The
 * constructor rejects an address without host or port, so Post can rely on both. Post gathers the
 * request from the stored address, and both a failed request and an empty reply leave it as
 * channel errors.
 */
#include "comm/channel/frame_transport.h"

#include "comm/channel/channel_messages.h"
#include "comm/transport/http_request_ex.h"
#include "comm/transport/transport_settings.h"

namespace qvcom {

HttpFrameTransport::HttpFrameTransport(ChannelAddress address, std::string_view bankRoots)
    : address_(std::move(address)), client_(bankRoots) {
  if (address_.host.empty() || address_.port.empty()) ThrowChannelError(kBadHostAddress);
}

std::string HttpFrameTransport::Post(std::string_view frame) {
  HttpArguments arguments;
  arguments.https = address_.https;
  arguments.verb = kHttpPost;
  // The callback, when set, is asked anew for each post and takes precedence over the stored proxy
  // text.
  arguments.proxy = address_.proxyForRequest ? address_.proxyForRequest() : address_.proxy;
  arguments.host = address_.host;
  arguments.port = address_.port;
  arguments.path = address_.servletPath;
  arguments.body = frame;
  // An address time-out of 0 or less falls back to the setting, which is read at each post.
  arguments.timeoutMs =
      address_.timeoutMs > 0 ? address_.timeoutMs : TimeoutSetting(kChannelPostTimeoutSetting);
  std::string reply;
  const int result = HttpRequestEx(client_, arguments, &reply);
  if (result != kHttpSucceeded) {
    // On kHttpFailed the reply string holds the failure text, which becomes the message's value.
    // Other failures, or an empty text, give the message alone.
    if (result == kHttpFailed && !reply.empty()) ThrowChannelError(kPostFailed, reply);
    ThrowChannelError(kPostFailed);
  }
  if (reply.empty()) ThrowChannelError(kPostNoReply);
  return reply;
}

}  // namespace qvcom
