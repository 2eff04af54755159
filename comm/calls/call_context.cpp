// The thread's converter, channel and reply head of one host call.
#include "comm/calls/call_context.h"

#include "comm/channel/host_channel.h"
#include "comm/state/com_messages.h"
#include "framework/types/t_exception.h"

namespace qvcom {

CallContext::CallContext(ThreadGlobalData& state, const char* noChannelId)
    : state_(state), converter_(state.converter.get()) {
  if (!state.channel) throw TException(NoChannelText(noChannelId));
}

ReplyHead CallContext::Exchange(CHostPkgWriter& request, const std::string& invalidReplyText) {
  // A reference of the call's own keeps the channel alive for the whole exchange.
  const std::shared_ptr<CHostChannel> channel = state_.channel;
  HostPkgContext context{&converter_, &state_.session_properties};
  reply_ = std::make_unique<CHostPkgReader>(channel->Send(request.Finish()), context);
  if (!reply_->Check()) throw TException(invalidReplyText);
  ReplyHead head;
  head.returnCode = reply_->GetReturnCode();
  // The message is the host's text, in its code page: the user reads it in the thread's language
  // and the system's code page, as every other host text (a BIG5 system would show GBK bytes as
  // other characters).
  head.message = FromHost(reply_->GetErrorText());
  return head;
}

}  // namespace qvcom
