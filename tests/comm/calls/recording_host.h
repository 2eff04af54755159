// Transactions of the calls' tests on the simulated host: each records what arrived (the two
// texts and the protection bytes behind them) and answers return code 0 with a reply text, or
// the scripted return code and message.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "comm/calls/request_clock.h"
#include "comm/crypto/crypto_primitives.h"
#include "hostsim/server/host_server.h"

namespace calls_test {

struct ReceivedText {
  int code = 0;
  std::string first;  // the interface name (SendCom: the first text)
  std::string second;
  std::string protection;
};

class RecordingHost {
 public:
  // Serves code on the host: records, then answers "reply:" + the second text.
  void Serve(hostsim::HostSim& host, int code) {
    host.Register(code, [this](hostsim::RequestReader& request, hostsim::HostState&) {
      ReceivedText text{request.Code(), request.String(), request.String(), request.Rest()};
      std::lock_guard lock(mutex_);
      received_.push_back(text);
      if (returnCode_ != 0) return hostsim::ReplyWriter(returnCode_, message_).Finish();
      return hostsim::ReplyWriter().String("reply:" + text.second).Finish();
    });
  }

  void Refuse(int returnCode, std::string message) {
    std::lock_guard lock(mutex_);
    returnCode_ = returnCode;
    message_ = std::move(message);
  }

  ReceivedText Last() {
    std::lock_guard lock(mutex_);
    return received_.empty() ? ReceivedText{} : received_.back();
  }

 private:
  std::mutex mutex_;
  std::vector<ReceivedText> received_;
  int returnCode_ = 0;
  std::string message_;
};

// Whether the protection is the digest form over covered (up to its first zero byte) and a time
// stamp of the last few seconds (the stamp itself is not sent, so the host tries them).
inline bool IsDigestOf(const std::string& protection, const std::string& covered) {
  if (protection.size() != 24 || protection.compare(0, 4, std::string("\0\0\0\x14", 4)) != 0) {
    return false;
  }
  const std::string digest = protection.substr(4);
  const std::string text = covered.substr(0, covered.find('\0'));
  const int64_t now = qvcom::ServerClockMillis(0);
  for (int64_t stamp = now - 3000; stamp <= now + 1000; ++stamp) {
    if (qvcom::Digest(text + std::to_string(stamp)) == digest) return true;
  }
  return false;
}

// The envelope of the signed form (time stamp, length, envelope), or nothing for another form.
inline std::string EnvelopeOf(const std::string& protection, std::string* stamp = nullptr) {
  if (protection.size() < 12) return {};
  uint32_t length = 0;
  for (size_t at = 8; at < 12; ++at) length = length << 8 | static_cast<uint8_t>(protection[at]);
  if (protection.size() != 12 + length) return {};
  if (stamp != nullptr) *stamp = protection.substr(0, 8);
  return protection.substr(12);
}

}  // namespace calls_test
