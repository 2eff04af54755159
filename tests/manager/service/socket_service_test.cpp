/*
 * Runs a SocketService on a loopback port in front of a fake manager port and compares the raw
 * bytes a client gets back with the framed packet expected. SetUp starts a service with the
 * default limits. Exchange then opens a connection, sends its bytes and reads until the service
 * closes, while the fake port keeps the requests received and the answers sent for later checks.
 * Tests that need another time limit start the service anew; those that need another answer
 * replace the port's processor.
 */
#include "manager/core/service/socket_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

namespace {

using namespace std::chrono_literals;

class SocketServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(ServiceLimits{}); }
  // Port 0 lets the system pick a free port, so clients must ask BoundPort. A second call in a
  // test destroys the service SetUp made before the new one starts.
  void Start(ServiceLimits limits) {
    service_ = std::make_unique<SocketService>(port_, limits);
    std::string error;
    ASSERT_TRUE(service_->Start("127.0.0.1", 0, error)) << error;
  }
  // Sends the bytes, ends the sending side when asked, and returns the framed answer, read until
  // the service closes the connection (the bound only keeps a lost answer from hanging the test:
  // an answer of 100,000,000 bytes takes a busy machine many seconds to make).
  std::string Exchange(const std::string& bytes, bool end_sending = false) {
    RawClient client(service_->BoundPort());
    EXPECT_TRUE(client.connected());
    client.Send(bytes);
    if (end_sending) client.EndSending();
    return client.ReadAll(120s);
  }
  static std::string Framed(const std::string& packet) {
    // The header is the length in decimal, filled with blanks to eight characters: 25,000 bytes
    // give "25000   ".
    return SocketResponseHeader(packet.size()) + packet;
  }

  ScopedIdLanguageLayer language_;
  FakeManagerPort port_;
  // Declared after the port it was given, so it is destroyed first.
  std::unique_ptr<SocketService> service_;
};

TEST_F(SocketServiceTest, TheHeaderTableHolds) {
  struct Case {
    std::string bytes;
    std::string answer;  // the framed packet the client gets
  };
  const std::string packet(123, 'x');
  // Blanks may follow the digits but not precede them. 10485761 is one more than 10 * 1,048,576
  // and is refused from the header alone, since no body is sent.
  const Case cases[] = {
      {"00000123" + packet, Framed("<echo>00000123" + packet)},
      {"123     " + packet, Framed("<echo>123     " + packet)},
      {" 123    " + packet, Framed("ERR -9 SDKM067: SDKM067")},
      {"12a     " + packet, Framed("ERR -9 SDKM067: SDKM067")},
      {"00000000", Framed("ERR -9 SDKM089: SDKM089")},
      {"10485761", Framed("ERR -9 SDKM169: SDKM169")},
      {"        ", Framed("ERR -9 SDKM088: SDKM088")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange(c.bytes), c.answer) << "header '" << c.bytes.substr(0, 8) << "'";
  }
  // The request text handed on is 131 bytes and begins with the header as received.
  EXPECT_EQ(port_.Received().front().size(), 131u);
}

TEST_F(SocketServiceTest, TheEndOfTheStreamNeverPassesAPartialPacketOn) {
  // The first stream ends within the eight header bytes, the second after three of the ten body
  // bytes announced.
  EXPECT_EQ(Exchange("0000", true), Framed("ERR -9 SDKM008 SDKM008"));
  EXPECT_EQ(Exchange("00000010abc", true), Framed("ERR -9 SDKM008 SDKM008"));
  EXPECT_TRUE(port_.Received().empty()) << "nothing reached the processing";
  EXPECT_EQ(port_.Sent().size(), 2u) << "every exchange is logged";
}

TEST_F(SocketServiceTest, NoDataWithinTheWaitIsAnsweredWithSdkm009) {
  ServiceLimits limits;
  limits.write_timeout = 200ms;
  Start(limits);
  RawClient client(service_->BoundPort());
  // Ten bytes are announced, none follow, and the sending side stays open, so the time limit and
  // not the end of the stream ends the exchange.
  client.Send("00000010");
  EXPECT_EQ(client.ReadAll(), Framed("ERR -9 SDKM009 SDKM009"));
}

TEST_F(SocketServiceTest, OneExchangePerConnectionAndLargeAnswersInPieces) {
  const std::string answer(25'000, 'r');
  port_.SetProcessor([&](const std::string&, RequestValues&) { return answer; });
  // Two whole requests arrive in one send; the second is left unanswered when the connection
  // closes.
  EXPECT_EQ(Exchange("00000003abc00000003def"), "25000   " + answer);
  EXPECT_EQ(port_.Received().size(), 1u);
  EXPECT_EQ(port_.Sent().front(), "25000   " + answer) << "the send entry holds what was written";
  port_.SetProcessor([](const std::string&, RequestValues&) { return std::string("12345"); });
  EXPECT_EQ(Exchange("00000001a"), "5       12345");
}

TEST_F(SocketServiceTest, AnAnswerTooLargeForTheHeaderIsReplacedByTheErrorPacket) {
  // 100,000,000 has nine digits, one more than the header holds.
  port_.SetProcessor(
      [](const std::string&, RequestValues&) { return std::string(100'000'000, 'z'); });
  EXPECT_EQ(Exchange("00000001a"), Framed("ERR -9 SDKM232 SDKM232"));
}

}  // namespace
