// A frame transport for channel tests: records every frame posted and answers from a handler, and
// builders of host reply packets written from the packet format (code or return code, message
// string, fields, byte-sum trailer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/channel/frame_transport.h"

namespace comm_test {

class ScriptedTransport : public qvcom::FrameTransport {
 public:
  using Handler = std::function<std::string(const std::string& frame)>;

  struct Log {
    std::mutex mutex;
    std::vector<std::string> frames;
  };

  ScriptedTransport(Handler handler, std::shared_ptr<Log> log)
      : handler_(std::move(handler)), log_(std::move(log)) {}

  std::string Post(std::string_view frame) override {
    {
      std::lock_guard lock(log_->mutex);
      log_->frames.emplace_back(frame);
    }
    return handler_(std::string(frame));
  }

 private:
  Handler handler_;
  std::shared_ptr<Log> log_;
};

inline std::string Int16(int value) {
  return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

inline std::string Int32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string String(const std::string& text) { return Int32(text.size()) + text; }

inline std::string WithTrailer(const std::string& bytes) {
  uint32_t sum = 0;
  for (const char ch : bytes) sum += static_cast<uint8_t>(ch);
  return bytes + Int32(sum);
}

// A reply packet: return code, message, fields, trailer.
inline std::string Reply(int returnCode, const std::string& message, const std::string& fields) {
  return WithTrailer(Int16(returnCode) + String(message) + fields);
}

inline std::string Frame(uint8_t form, uint8_t cipher, uint32_t session,
                         const std::string& payload) {
  return std::string{static_cast<char>(form), static_cast<char>(cipher)} + Int32(session) + payload;
}

// The 16-bit code at the start of the packet of a frame.
inline int FrameCode(const std::string& frame) {
  return static_cast<uint8_t>(frame[6]) << 8 | static_cast<uint8_t>(frame[7]);
}

}  // namespace comm_test
