// What one host call borrows from the calling thread's state: the language converter in the
// codec's form, the channel, and the reader context (converter and session properties) of the
// reply. Every call of this layer runs on the calling thread with its state held by the entry's
// guard; the channel serialises its own sends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/host_text_converter.h"
#include "comm/server/state_text_converter.h"
#include "comm/state/thread_global_data.h"

namespace qvcom {

// The head of a reply that passed its check.
struct ReplyHead {
  int16_t returnCode = 0;
  std::string message;
};

class CallContext {
 public:
  // TException with the id's "no channel" text when the thread has no channel.
  CallContext(ThreadGlobalData& state, const char* noChannelId);
  CallContext(const CallContext&) = delete;
  CallContext& operator=(const CallContext&) = delete;

  ThreadGlobalData& State() { return state_; }
  HostTextConverter& Converter() { return converter_; }
  std::string TowardsHost(const std::string& text) {
    return converter_.Convert(text, kTowardsHost);
  }
  std::string FromHost(const std::string& text) { return converter_.Convert(text, kFromHost); }

  // Finishes the request, sends it through the channel (TIoException of the channel) and reads
  // the reply's head, its message converted from the host: TException with invalidReplyText when
  // the reply fails its check. The reader stands after the message.
  ReplyHead Exchange(CHostPkgWriter& request, const std::string& invalidReplyText);
  CHostPkgReader& Reply() { return *reply_; }

 private:
  ThreadGlobalData& state_;
  StateTextConverter converter_;
  std::unique_ptr<CHostPkgReader> reply_;
};

}  // namespace qvcom
