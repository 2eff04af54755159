// The channel and the handshake end to end, over HTTP on loopback, against the simulated host.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <random>

#include "comm/channel/channel_messages.h"
#include "comm/channel/host_channel.h"
#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/io_exception.h"
#include "hostsim/tests/host_test_client.h"
#include "installation/test_installation.h"

namespace {

using namespace qvcom;

using hostsim_test::Echo;

class ChannelAgainstHostTest : public hostsim_test::HostTestClient {
 protected:
  void SetUp() override {
    hostsim_test::RegisterEcho(host_);
    HostTestClient::SetUp();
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
  EXPECT_EQ(channel->ServerChain().ConcatDer(), host_.ChainDer());
  EXPECT_EQ(Echo(*channel, "hello host"), "hello host");
  EXPECT_EQ(Echo(*channel, std::string(50000, 'z')), std::string(50000, 'z'));  // compressed
}

// Each handshake opens a session of its own: a client that shook hands earlier keeps its key
// while another client connects, as the users of one manager do.
TEST_F(ChannelAgainstHostTest, EachHandshakeKeepsItsOwnSession) {
  auto first = Connect();
  auto second = Connect();
  EXPECT_EQ(host_.Handshakes(), 2);
  EXPECT_EQ(Echo(*first, "from the first"), "from the first");
  EXPECT_EQ(Echo(*second, "from the second"), "from the second");
  EXPECT_EQ(Echo(*first, std::string(50000, 'a')), std::string(50000, 'a'));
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
  // The channel's time-out comes from the address or, without one, from the setting
  // ChannelPostTimeoutMs; either way a silent host ends the call, it never hangs.
  qvtest::TestInstallation installation(qvtest::InstallationPlan().Value(
      platform::kHKeyLocalMachine, std::string(platform::kSettingsKey), "ChannelPostTimeoutMs",
      "700"));
  for (const int addressTimeoutMs : {800, 0}) {
    auto channel = Connect(addressTimeoutMs);
    host_.SetFaults({.delayMs = 3000});
    const auto start = std::chrono::steady_clock::now();
    try {
      Echo(*channel, "anyone there?");
      ADD_FAILURE() << "no time-out";
    } catch (const TIoException& e) {
      EXPECT_EQ(e.GetMessage(), ChannelMessage(kPostFailed, "The operation timed out"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500))
        << addressTimeoutMs;
    host_.SetFaults({});
  }
}

TEST_F(ChannelAgainstHostTest, FaultsGiveTheirTextsAndTheChannelStaysUsable) {
  auto channel = Connect();
  const struct {
    const char* name;
    hostsim::HostFaults faults;
    std::string text;  // a part of the failure's text
  } cases[] = {
      {"expired session", {.expiredSession = true}, "FSSC020"},
      {"damaged trailer", {.damagedTrailer = true}, "damaged reply"},
      {"short frame", {.shortFrames = true}, kTooSmallResponse},
      {"wrong length", {.wrongLengths = true}, "QVCMR01"},  // read beyond the end
      {"dropped connection", {.dropConnection = true}, ChannelMessage(kPostFailed)},
      {"endless continuation", {.endlessContinuation = true}, ChannelMessage(kReplyLengthMismatch)},
  };
  for (const auto& c : cases) {
    host_.SetFaults(c.faults);
    try {
      Echo(*channel, "x");
      ADD_FAILURE() << c.name << " succeeded";
    } catch (const TIoException& e) {
      EXPECT_NE(e.GetMessage().find(c.text), std::string::npos) << c.name << ": " << e.GetMessage();
    }
    host_.SetFaults({});
    EXPECT_EQ(Echo(*channel, "again"), "again") << c.name;
  }
}

// A bank at network distance: every answer comes the reply delay later, a channel exchange's as
// well as a served file's and a refusal's.
TEST(HostReplyDelayTest, EveryAnswerWaitsTheDelay) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kDelay(250);
  hostsim::HostSim host(platform::ReadSetting("ChannelKeyExpansionLabel"), {.replyDelay = kDelay});
  hostsim_test::RegisterEcho(host);
  const int port = host.Start();
  ASSERT_GT(port, 0);
  std::map<std::string, std::string> properties;
  auto channel = hostsim_test::OpenChannel(std::to_string(port), {}, &properties);

  const int posts = host.Posts();
  auto start = Clock::now();
  EXPECT_EQ(Echo(*channel, "far away"), "far away");
  EXPECT_GE(Clock::now() - start, kDelay);
  EXPECT_EQ(host.Posts() - posts, 1);

  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10, 0);
  for (const auto& [path, status] :
       {std::pair{"/QuayView/QVHOSTS.TXT", 200}, std::pair{"/no/such/file", 404}}) {
    start = Clock::now();
    const httplib::Result answer = client.Get(path);
    EXPECT_GE(Clock::now() - start, kDelay) << path;
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, status) << path;
  }
}

}  // namespace
