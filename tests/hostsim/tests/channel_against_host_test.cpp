// The channel and the handshake end to end, over HTTP on loopback, against the simulated host.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "comm/channel/channel_messages.h"
#include "comm/channel/host_channel.h"
#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/io_exception.h"
#include "hostsim/tests/host_test_client.h"

namespace {

using namespace qvcom;

constexpr int kEcho = 7001;  // a transaction of these tests: the host answers the string back

class ChannelAgainstHostTest : public hostsim_test::HostTestClient {
 protected:
  void SetUp() override {
    host_.Register(kEcho, [](hostsim::RequestReader& request, hostsim::HostState&) {
      return hostsim::ReplyWriter().String(request.String()).Finish();
    });
    HostTestClient::SetUp();
  }

  static std::string Echo(CHostChannel& channel, const std::string& text) {
    CHostPkgWriter request;
    request.PutInt16(kEcho);
    request.PutString(text, false);
    CHostPkgReader reply(channel.Send(request.Finish()));
    if (!reply.Check()) throw TIoException("damaged reply");
    if (reply.GetReturnCode() != 0) throw TIoException(reply.GetErrorText());
    reply.GetErrorText();
    return reply.GetString(false);
  }

  static std::string RandomText(size_t size) {
    std::mt19937 random(11);
    std::string text(size, '\0');
    for (char& ch : text) ch = static_cast<char>(random());
    return text;
  }
};

TEST_F(ChannelAgainstHostTest, HandshakeSucceedsAndCarriesEncryptedTransactions) {
  auto channel = Connect();
  EXPECT_EQ(channel->Mode(), kChannelModeSecure);
  EXPECT_EQ(host_.Handshakes(), 1);
  EXPECT_EQ(sessionProperties_["SNO"], "1");
  EXPECT_EQ(channel->ServerChain().ConcatDer(), host_.CertificateDer());
  EXPECT_EQ(Echo(*channel, "hello host"), "hello host");
  EXPECT_EQ(Echo(*channel, std::string(50000, 'z')), std::string(50000, 'z'));  // compressed
}

TEST_F(ChannelAgainstHostTest, BadSignatureFailsTheHandshake) {
  host_.SetFaults({.badSignature = true});
  try {
    Connect();
    FAIL() << "handshake succeeded";
  } catch (const TIoException& e) {
    EXPECT_EQ(e.GetMessage(), "server signature err");
  }
}

TEST_F(ChannelAgainstHostTest, SixtyThousandBytesGoPlainAndOneBlockMoreInSubPackages) {
  auto channel = Connect();
  // Packet = code 2 + length 4 + text + trailer 4; encrypted with 8 bytes of padding at a
  // multiple of 8: a text of 59982 bytes makes 59992 + 8 = 60000 payload bytes.
  for (const auto& [size, posts] : {std::pair{size_t{59982}, 1}, std::pair{size_t{59990}, 4}}) {
    const int before = host_.Posts();
    const std::string text = RandomText(size);
    EXPECT_EQ(Echo(*channel, text), text) << size;
    EXPECT_EQ(host_.Posts() - before, posts) << size;
  }
}

TEST_F(ChannelAgainstHostTest, AnnouncedReplyAssemblesAndOneByteShortFails) {
  auto channel = Connect();
  host_.SetFaults({.announceAbove = 100});
  const std::string text = RandomText(70000);
  EXPECT_EQ(Echo(*channel, text), text);
  host_.SetFaults({.announceAbove = 100, .announcedShortBy = 1});
  try {
    Echo(*channel, text);
    FAIL() << "short reply accepted";
  } catch (const TIoException& e) {
    EXPECT_EQ(e.GetMessage(), ChannelMessage(kReplyLengthMismatch));
  }
}

TEST_F(ChannelAgainstHostTest, HostThatStopsAnsweringTimesOut) {
  auto channel = Connect(800);
  host_.SetFaults({.delayMs = 3000});
  const auto start = std::chrono::steady_clock::now();
  try {
    Echo(*channel, "anyone there?");
    FAIL() << "no time-out";
  } catch (const TIoException& e) {
    EXPECT_EQ(e.GetMessage(), ChannelMessage(kPostFailed, "The operation timed out"));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
}

TEST_F(ChannelAgainstHostTest, ExpiredSessionAndDamagedReplies) {
  auto channel = Connect();
  host_.SetFaults({.expiredSession = true});
  EXPECT_THROW(Echo(*channel, "x"), TIoException);
  host_.SetFaults({.shortFrames = true});
  try {
    Echo(*channel, "x");
    FAIL();
  } catch (const TIoException& e) {
    EXPECT_EQ(e.GetMessage(), kTooSmallResponse);
  }
}

}  // namespace
