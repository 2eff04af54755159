/*
 * Runs the client's handshake against a scripted host and checks both the resulting channel and
 * the bytes sent. The fixture joins a HandshakeHost, which answers each frame, with a fake store
 * of certificate chains and a log of the frames. A test sets the host's faults or the stored chain
 * first, then opens a new channel and performs the handshake on it. Success has to leave the
 * channel secure with a cipher and the host's chain; a failure has to give its exact text, and the
 * fault cases also check that the channel stays plain.
 */
#include "comm/session/handshake.h"

#include <gtest/gtest.h>

#include "comm/channel/channel_messages.h"
#include "comm/codec/io_exception.h"
#include "session/handshake_host.h"
#include "support/hex_bytes.h"
#include "support/thrown_text.h"

namespace qvcom {
namespace {

using namespace comm_test;

class FakeChains : public StoredChainSource {
 public:
  std::string id = "ABCDEFGH";
  std::optional<std::string> stored;
  bool cleared = false;
  std::string ChainId(const std::string&) override { return id; }
  std::optional<std::string> StoredChain(int32_t) override { return stored; }
  void ClearStoredChain() override { cleared = true; }
};

class HandshakeTest : public ::testing::Test {
 protected:
  // Each call destroys the previous channel, so references to it become invalid. The host and the
  // log belong to the fixture and carry over: faults set later still take effect, and frames of
  // several channels collect in one log.
  CHostChannel& Channel() {
    channel_ = std::make_unique<CHostChannel>(std::make_unique<ScriptedTransport>(
        [this](const std::string& frame) { return host_(frame); }, log_));
    return *channel_;
  }
  // The context points into the fixture, so session properties that the handshake stores can be
  // read from sessionProperties_ afterwards.
  HandshakeContext Context() {
    return {"127.0.0.1", &clientInformation_, &sessionProperties_, nullptr, &chains_};
  }
  // Opens its own channel, so that an attempt does not inherit the state of an earlier one.
  std::string Failure() {
    CHostChannel& channel = Channel();
    return ThrownText<TIoException>([&] { Handshake(channel, Context()); });
  }

  HandshakeHost host_;
  FakeChains chains_;
  std::map<std::string, std::string> clientInformation_{{"LIP", "10.1.1.1"}, {"CNAME", "pc"}};
  std::map<std::string, std::string> sessionProperties_;
  std::shared_ptr<ScriptedTransport::Log> log_ = std::make_shared<ScriptedTransport::Log>();
  std::unique_ptr<CHostChannel> channel_;
};

TEST_F(HandshakeTest, SucceedsAndTurnsTheChannelSecure) {
  CHostChannel& channel = Channel();
  Handshake(channel, Context());
  EXPECT_EQ(channel.Mode(), kChannelModeSecure);
  ASSERT_NE(channel.Cipher(), nullptr);
  EXPECT_EQ(channel.ServerChain().ConcatDer(), host_.Certificate());
  EXPECT_EQ(sessionProperties_["CIP"], "10.0.0.9");
  EXPECT_EQ(sessionProperties_["SNO"], "42");
  // The map's key order decides the text: CNAME comes before LIP.
  EXPECT_EQ(host_.lastClientInformation, "CNAME=pc ;LIP=10.1.1.1");
  // "ABCD" read little-endian is 0x44434241, and the packet carries that number big-endian, hence
  // the reversed characters.
  EXPECT_EQ(ToHex(host_.lastChainNumber), "44 43 42 41");
  ASSERT_EQ(log_->frames.size(), 2u);
  // Both exchanges travel plain; 4221 under the session value of the 4220 reply.
  EXPECT_EQ(ToHex(log_->frames[0].substr(0, 8)), "FF 00 00 00 00 00 10 7C");
  EXPECT_EQ(ToHex(log_->frames[1].substr(0, 8)), "FF 00 00 00 00 51 10 7D");
  // Frame header, code, RSA block, encrypted check and trailing bytes: 164 in all.
  EXPECT_EQ(log_->frames[1].size(), 6u + 2 + 128 + 24 + 4);
}

TEST_F(HandshakeTest, HostFaultsFailWithTheirTexts) {
  const struct {
    const char* name;
    HandshakeHostFaults faults;
    std::string text;
  } cases[] = {
      {"bad signature", {.badSignature = true}, "server signature err"},
      {"chain length beyond the packet",
       {.chainLengthSurplus = 100},
       "The cert chain length is not match!"},
      {"25-byte answer", {.keyAnswer = std::string(25, '\0')}, "HandShake:error return flag"},
      {"27-byte answer", {.keyAnswer = std::string(27, '\0')}, "HandShake:error return flag"},
      {"refused key", {.keyAnswer = "\x01" + std::string(25, '\0')}, "HandShake:error return flag"},
      {"incompatible key",
       {.keyAnswer = std::string("\x00\x01", 2) + std::string(24, '\0')},
       "HandShake:key is not compatible"},
      {"wrong proof", {.wrongProof = true}, "decrypt check err"},
  };
  for (const auto& c : cases) {
    // Assigning the whole struct also resets the previous case's switch, so only one fault is
    // active at a time.
    host_.faults = c.faults;
    EXPECT_EQ(Failure(), c.text) << c.name;
    EXPECT_EQ(channel_->Mode(), kChannelModePlain) << c.name;
  }
}

TEST_F(HandshakeTest, StoredChainIsUsedWhenTheHostSaysItIsCurrent) {
  host_.faults.storedChainFlag = true;
  // The kept chain carries the host's certificate and its authority's: both are taken.
  const auto authority = MakeRsaKey(1024);
  // The host sends an empty chain here, so both certificates can only come from the store.
  const std::string chain = host_.Certificate() + SelfSignedDer(authority.get(), "authority");
  chains_.stored = chain;
  CHostChannel& channel = Channel();
  Handshake(channel, Context());
  EXPECT_EQ(channel.Mode(), kChannelModeSecure);
  EXPECT_EQ(channel.ServerChain().ConcatDer(), chain);

  // An unreadable stored chain must also be cleared, or the next attempt would meet the same bytes
  // again.
  chains_.stored = "not a certificate";
  EXPECT_EQ(Failure(), ChannelMessage(kHandshakeError, "Cert Chain is mismatch! try again"));
  EXPECT_TRUE(chains_.cleared);
}

// The length must be exactly eight, although only the first four characters enter the number: 'A'
// (0x41) is the lowest byte.
TEST(ChainNumberTest, EightCharactersReadLittleEndianElseZero) {
  EXPECT_EQ(ChainNumber("ABCDEFGH"), 0x44434241);
  EXPECT_EQ(ChainNumber("ABCDEFG"), 0);
  EXPECT_EQ(ChainNumber("ABCDEFGHI"), 0);
}

}  // namespace
}  // namespace qvcom
