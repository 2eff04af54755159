// The client's handshake records as the service reads them before the TLS library: the first
// hello is handed over whole, however it is framed and read; a hello announcing more than the
// largest handshake message taken, and anything that is not a TLS hello, is refused from its
// first bytes; after the hello each record goes on its own, and messages in the clear stay
// bounded (in TLS 1.3 also after a ChangeCipherSpec, unlike TLS 1.2's encrypted ones).
#include "manager/core/service/tls_handshake_records.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <string>

#include "support/client_hello.h"

namespace {

using State = TlsHandshakeRecords::State;

// A TLS client's first flight (its hello in one record).
std::string FirstFlight() {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  const std::string hello = ClientHello(context);
  SSL_CTX_free(context);
  return hello;
}

// The bytes of a literal, zeros included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string Record(uint8_t type, const std::string& body) {
  const std::string header = {static_cast<char>(type), 3, 1, static_cast<char>(body.size() >> 8),
                              static_cast<char>(body.size() & 0xff)};
  return header + body;
}

// The hello's handshake bytes framed anew in `count` records.
std::string InRecords(const std::string& hello, size_t count) {
  const std::string body = hello.substr(5);
  const size_t piece = (body.size() + count - 1) / count;
  std::string records;
  for (size_t at = 0; at < body.size(); at += piece) records += Record(22, body.substr(at, piece));
  return records;
}

// Hands the bytes over as the stream reads them (at most Due(), and at most `piece`, at a time)
// until they end or the records are refused or ready; the state then.
State Feed(TlsHandshakeRecords& records, const std::string& bytes, size_t piece = 16'384) {
  State state = State::kMore;
  for (size_t at = 0; at < bytes.size() && state == State::kMore;) {
    const size_t count = std::min({records.Due(), piece, bytes.size() - at});
    if (count == 0) break;
    state = records.Add(bytes.data() + at, count);
    at += count;
  }
  return state;
}

TEST(TlsHandshakeRecordsTest, TheFirstHelloIsHandedOverWholeHoweverItComes) {
  const std::string hello = FirstFlight();
  ASSERT_GT(hello.size(), 100u);
  struct Case {
    const char* name;
    std::string bytes;
    size_t piece;
  };
  for (const Case& c : {Case{"one record", hello, 16'384}, Case{"byte by byte", hello, 1},
                        Case{"three records", InRecords(hello, 3), 7}}) {
    SCOPED_TRACE(c.name);
    TlsHandshakeRecords records;
    EXPECT_EQ(Feed(records, c.bytes.substr(0, c.bytes.size() - 1), c.piece), State::kMore);
    EXPECT_EQ(records.Held(), c.bytes.size() - 1);
    EXPECT_EQ(Feed(records, c.bytes.substr(c.bytes.size() - 1)), State::kReady);
    EXPECT_EQ(records.Due(), 0u);
    EXPECT_EQ(records.Take(), c.bytes);
    EXPECT_EQ(records.Held(), 0u);
    EXPECT_EQ(records.Due(), 5u) << "the next record's header";
  }
}

TEST(TlsHandshakeRecordsTest, WhatIsNoHelloOrAnnouncesTooMuchIsRefusedFromItsFirstBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    State state;
  };
  const Case cases[] = {
      {"a hello announcing 131,396 bytes", Bytes("\x16\x03\x01\x00\x04\x01\x02\x01\x44"),
       State::kRefused},
      {"a hello announcing 16,385 bytes", Bytes("\x16\x03\x01\x00\x04\x01\x00\x40\x01"),
       State::kRefused},
      {"a hello announcing 8,000 bytes waits", Bytes("\x16\x03\x01\x00\x04\x01\x00\x1f\x40"),
       State::kMore},
      {"application data first", Record(23, "hello"), State::kRefused},
      {"a first message that is no hello", Record(22, Bytes("\x02\x00\x00\x00")), State::kRefused},
      {"an SSL 2 hello", Bytes("\x80\x2e\x01\x03\x01\x00\x15"), State::kRefused},
      {"an empty record", Bytes("\x16\x03\x01\x00\x00"), State::kRefused},
      {"a record above the largest", Bytes("\x16\x03\x01\x48\x01"), State::kRefused},
      {"a hello in 20 records", InRecords(FirstFlight(), 20), State::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsHandshakeRecords records;
    EXPECT_EQ(Feed(records, c.bytes), c.state);
  }
}

TEST(TlsHandshakeRecordsTest, AfterTheHelloEachRecordGoesOnItsOwnAndCleartextStaysBounded) {
  const std::string change_cipher = Record(20, "\x01");
  // An encrypted TLS 1.2 Finished whose first bytes read as a huge message header.
  const std::string encrypted = Record(22, "\x14\xff\xff\xff" + std::string(36, 'e'));
  for (const bool tls13 : {false, true}) {
    SCOPED_TRACE(tls13 ? "TLS 1.3" : "TLS 1.2");
    TlsHandshakeRecords records;
    ASSERT_EQ(Feed(records, FirstFlight()), State::kReady);
    records.Take();
    records.SetTls13(tls13);
    ASSERT_EQ(Feed(records, change_cipher), State::kReady);
    EXPECT_EQ(records.Take(), change_cipher);
    // TLS 1.3 sends a second hello in the clear after a ChangeCipherSpec; TLS 1.2 encrypts.
    EXPECT_EQ(Feed(records, encrypted), tls13 ? State::kRefused : State::kReady);
  }
  TlsHandshakeRecords records;
  ASSERT_EQ(Feed(records, FirstFlight()), State::kReady);
  records.Take();
  records.SetTls13(true);
  const std::string largest_hello = Record(22, Bytes("\x01\x00\x40\x00"));
  EXPECT_EQ(Feed(records, largest_hello), State::kReady) << "a second hello of 16,384 bytes";
}

}  // namespace
