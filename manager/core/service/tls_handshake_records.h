// TlsHandshakeRecords: the records a TLS client sends during its handshake, read by the service
// before the TLS library sees them, so that what a connection in its handshake holds is bounded:
// - until the client's first hello is whole there is no TLS session at all: the connection holds
//   the bytes it sent, and nothing that its hello's header announces. The hello's records are
//   handed over together once the hello is whole;
// - from then on the records are handed over one at a time, as each is whole;
// - a handshake message sent in the clear (a hello, and in TLS 1.2 what comes before the client's
//   ChangeCipherSpec) above kLargestHandshakeMessageBytes is refused from its header: the TLS
//   library would make room for up to 131,396 bytes as soon as a hello's header announces them,
//   and for a second hello after a HelloRetryRequest too;
// - a record above the largest a TLS 1.2 peer may send (16,384 + 2,048 bytes), an empty one, one
//   that is not TLS (the first must be a handshake record of version 3.x) and a first hello in
//   more than kMostHelloRecords records are refused.
// Encrypted records are passed on unread; the TLS library bounds what each message it then
// expects may announce (a Finished, a key exchange).
//
// Threads: one connection's, on the worker that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TlsHandshakeRecords {
 public:
  static constexpr size_t kLargestHandshakeMessageBytes = 16'384;
  static constexpr size_t kMostHelloRecords = 16;

  enum class State { kMore, kReady, kRefused };

  // How many bytes to read next: the rest of the present record's header or body; 0 once refused
  // or while records are at hand.
  size_t Due() const;
  // Adds bytes that came (at most Due()); kReady once records are at hand to be handed over.
  State Add(const char* bytes, size_t count);
  // The records at hand, taken out; gathering goes on with the next record.
  std::string Take();
  // Whether the session speaks TLS 1.3, whose handshake records stay in the clear after a
  // ChangeCipherSpec (TLS 1.2 encrypts those that follow it).
  void SetTls13(bool tls13) { tls13_ = tls13; }
  // Bytes held: what came and was not taken.
  size_t Held() const { return bytes_.size(); }

 private:
  // Reads the bytes of a handshake record's body that is sent in the clear; false to refuse.
  bool ReadMessages(const unsigned char* body, size_t count);

  static constexpr size_t kRecordHeaderBytes = 5;
  static constexpr size_t kLargestRecordBody = 16'384 + 2'048;
  static constexpr uint8_t kChangeCipherSpec = 20;
  static constexpr uint8_t kHandshake = 22;

  std::string bytes_;     // whole records at hand, then the present one's bytes
  size_t record_at_ = 0;  // where the present record starts in bytes_
  size_t body_due_ = 0;   // of the present record's body, once its header is whole
  bool in_body_ = false;
  bool clear_text_ = false;  // the present record's body is handshake messages in the clear
  size_t records_ = 0;
  bool hello_whole_ = false;
  bool ready_ = false;
  bool refused_ = false;
  bool change_cipher_seen_ = false;
  bool tls13_ = false;
  // The handshake messages in the clear, as their bytes come across records.
  unsigned char message_header_[4] = {};
  size_t message_header_bytes_ = 0;
  size_t message_due_ = 0;
  size_t messages_ = 0;
};
