/*
 * Follows the client's byte stream record by record, alternating between a five-byte header and
 * its body. The caller reads at most Due bytes, passes them to Add, and calls Take on kReady
 * before reading on. Message state outlives records, so a handshake message may span several; a
 * refusal is final.
 */
#include "manager/core/service/tls_handshake_records.h"

#include <algorithm>

namespace {

constexpr uint8_t kClientHello = 1;
constexpr uint8_t kFirstRecordType = 20;  // ChangeCipherSpec
constexpr uint8_t kLastRecordType = 23;   // application data

}  // namespace

size_t TlsHandshakeRecords::Due() const {
  if (refused_ || ready_) return 0;
  if (in_body_) return body_due_;
  // With 2 header bytes held, 3 are due. Header and body are thus never mixed in one Add.
  return kRecordHeaderBytes - (bytes_.size() - record_at_);
}

TlsHandshakeRecords::State TlsHandshakeRecords::Add(const char* bytes, size_t count) {
  if (refused_) return State::kRefused;
  bytes_.append(bytes, count);
  if (!in_body_) {
    if (bytes_.size() - record_at_ < kRecordHeaderBytes) return State::kMore;
    const auto* header = reinterpret_cast<const unsigned char*>(bytes_.data() + record_at_);
    const uint8_t type = header[0];
    // The length is big-endian: bytes 0x01 and 0x2C give 300.
    const size_t length = size_t{header[3]} << 8 | header[4];
    ++records_;
    const bool in_hello = !hello_whole_;
    refused_ = header[1] != 3 || type < kFirstRecordType || type > kLastRecordType || length == 0 ||
               length > kLargestRecordBody ||
               (in_hello && (type != kHandshake || records_ > kMostHelloRecords));
    if (refused_) return State::kRefused;
    if (type == kChangeCipherSpec) change_cipher_seen_ = true;
    clear_text_ = type == kHandshake && (tls13_ || !change_cipher_seen_);
    in_body_ = true;
    body_due_ = length;
    return State::kMore;
  }
  // Checked as bytes arrive, so an oversized message is refused before its record is whole.
  if (clear_text_ && !ReadMessages(reinterpret_cast<const unsigned char*>(bytes), count)) {
    refused_ = true;
    return State::kRefused;
  }
  body_due_ -= std::min(count, body_due_);
  if (body_due_ > 0) return State::kMore;
  in_body_ = false;
  record_at_ = bytes_.size();
  // Before the session exists the hello's records are handed over together, once it is whole.
  if (!hello_whole_ && messages_ > 0) hello_whole_ = true;
  ready_ = hello_whole_;
  return ready_ ? State::kReady : State::kMore;
}

std::string TlsHandshakeRecords::Take() {
  std::string records;
  records.swap(bytes_);
  record_at_ = 0;
  ready_ = false;
  return records;
}

bool TlsHandshakeRecords::ReadMessages(const unsigned char* body, size_t count) {
  size_t at = 0;
  while (at < count) {
    if (message_header_bytes_ < sizeof message_header_) {
      message_header_[message_header_bytes_++] = body[at++];
      if (message_header_bytes_ < sizeof message_header_) continue;
      if (messages_ == 0 && message_header_[0] != kClientHello) return false;
      // Three bytes, big-endian: 00 40 00 is 16,384 and passes, 00 40 01 is refused.
      message_due_ =
          size_t{message_header_[1]} << 16 | size_t{message_header_[2]} << 8 | message_header_[3];
      if (message_due_ > kLargestHandshakeMessageBytes) return false;
    } else {
      const size_t taken = std::min(message_due_, count - at);
      message_due_ -= taken;
      at += taken;
    }
    // Tested after either branch, so a message with an empty body ends with its header.
    if (message_header_bytes_ == sizeof message_header_ && message_due_ == 0) {
      ++messages_;
      message_header_bytes_ = 0;
    }
  }
  return true;
}
