/*
 * Drives a host channel against a scripted transport that logs each frame sent and answers from a
 * handler, so the tests can compare whole frames byte by byte. Send wraps a packet by the
 * channel's mode, compressing and encrypting it in secure mode, while Exchange takes a ready
 * header and payload. Large requests leave through codes 4200, 4201 and 4202, and announced
 * replies are fetched through 4203. The session value of a host reply goes into the frames after
 * it, so the order of calls on one channel matters.
 */
#include "comm/channel/host_channel.h"

#include <gtest/gtest.h>

#include <random>

#include "channel/scripted_transport.h"
#include "comm/channel/channel_messages.h"
#include "comm/channel/frame.h"
#include "comm/codec/io_exception.h"
#include "comm/compression/lzw_codec.h"
#include "qvplatform/literal_text.h"
#include "support/hex_bytes.h"
#include "support/thrown_text.h"

namespace qvcom {
namespace {

using namespace comm_test;

// A host reply frame of an ordinary transaction: plain, session 0x01020304, a packet of 10+
// bytes.
const std::string kOkPacket = Reply(0, "", Int32(0x11223344));

// Keeps the frame log outside the channel, so the frames can still be read after the channel is
// replaced.
class HostChannelTest : public ::testing::Test {
 protected:
  // Each call destroys the channel made before, and a reference to that one must not be used
  // again. The log is shared and keeps growing until a test clears it.
  CHostChannel& Channel(ScriptedTransport::Handler handler) {
    channel_ = std::make_unique<CHostChannel>(
        std::make_unique<ScriptedTransport>(std::move(handler), log_));
    return *channel_;
  }
  const std::vector<std::string>& Frames() const { return log_->frames; }

  std::shared_ptr<ScriptedTransport::Log> log_ = std::make_shared<ScriptedTransport::Log>();
  std::unique_ptr<CHostChannel> channel_;
};

// The fixed seed gives the same bytes in every run. They look random, so compression cannot
// shorten them.
std::string RandomBytes(size_t n) {
  std::mt19937 random(7);
  std::string bytes(n, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random());
  return bytes;
}

TEST(FrameTest, HeaderIsFormCipherAndBigEndianSession) {
  EXPECT_EQ(ToHex(MakeFrameHeader(kFormCompressed, kCipherSession, 0x0A0B0C0D)),
            "FE 04 0A 0B 0C 0D");
  // A session value with its top bit set must come out unsigned and not as a negative number.
  EXPECT_EQ(FrameSession(HexBytes("FF 00 80 00 00 01")), 0x80000001u);
}

TEST_F(HostChannelTest, PlainModeSendsUnchangedAndCarriesTheHostsSessionValue) {
  CHostChannel& channel = Channel([](const std::string&) {
    // The reply claims to be compressed and encrypted although its packet is neither. Plain mode
    // has to ignore both marks, since undoing them would spoil the packet.
    return Frame(kFormCompressed, kCipherSession, 0x01020304, kOkPacket);
  });
  const std::string packet = HexBytes("10 68 00 00 00 78");
  // Form 0xFE and cipher 0x04 in plain mode: returned as they came.
  EXPECT_EQ(channel.Send(packet), kOkPacket);
  EXPECT_EQ(channel.Send(packet), kOkPacket);
  ASSERT_EQ(Frames().size(), 2u);
  EXPECT_EQ(ToHex(Frames()[0]), "FF 00 00 00 00 00 10 68 00 00 00 78");
  // The first frame went out with session 0; the second already carries the value from the host's
  // first reply.
  EXPECT_EQ(ToHex(Frames()[1]), "FF 00 01 02 03 04 10 68 00 00 00 78");
}

TEST_F(HostChannelTest, SecureModeCompressesOnlyAbove20000BytesAndOnlyWhenShorter) {
  CHostChannel& channel =
      Channel([](const std::string&) { return Frame(kFormPlain, kCipherNone, 9, kOkPacket); });
  channel.SetMode(kChannelModeSecure);
  // The limit itself, 20000 bytes, is not compressed even though it would shrink well. One byte
  // more is tried, and the random packet still goes out plain because its compressed form is not
  // shorter.
  const struct {
    std::string packet;
    uint8_t form;
  } cases[] = {
      {std::string(20000, 'a'), kFormPlain},
      {RandomBytes(20001), kFormPlain},
      {std::string(20001, 'a'), kFormCompressed},
  };
  for (const auto& c : cases) {
    channel.Send(c.packet);
    const std::string& frame = Frames().back();
    EXPECT_EQ(static_cast<uint8_t>(frame[0]), c.form) << c.packet.size();
    // No cipher was set, so secure mode alone leaves the cipher byte at 0.
    EXPECT_EQ(frame[1], 0);
    const std::string payload = frame.substr(6);
    EXPECT_EQ(c.form == kFormCompressed ? CLzwCodec(CLzwCodec::kExpand, payload).Expand() : payload,
              c.packet);
  }
}

TEST_F(HostChannelTest, SecureModeEncryptsAfterCompressingAndUnwrapsTheReplyInReverse) {
  const CSessionCipher cipher(CCipherKey(kCipherModeRc5Cbc, "0123456789abcdef"));
  const std::string bigReply = Reply(0, "", String(std::string(30000, 'r')));
  // The host side compresses first and encrypts second, so the channel must decrypt before it
  // expands.
  const std::string sealedReply =
      cipher.Encrypt(CLzwCodec(CLzwCodec::kCompress, bigReply).Compress());
  CHostChannel& channel = Channel(
      [&](const std::string&) { return Frame(kFormCompressed, kCipherSession, 5, sealedReply); });
  channel.SetMode(kChannelModeSecure);
  // The channel owns its cipher, so it gets a second one built from the same key; the local one
  // stays with the test for the reply and the check at the end.
  channel.SetCipher(
      std::make_unique<CSessionCipher>(CCipherKey(kCipherModeRc5Cbc, "0123456789abcdef")));
  const std::string packet(25000, 'p');
  EXPECT_EQ(channel.Send(packet), bigReply);
  const std::string& frame = Frames()[0];
  EXPECT_EQ(ToHex(frame.substr(0, 6)), "FE 04 00 00 00 00");
  EXPECT_EQ(CLzwCodec(CLzwCodec::kExpand, cipher.Decrypt(frame.substr(6))).Expand(), packet);
}

// A host that takes sub-packages: 4200 opens transfer 7, 4201 acknowledges, 4202 answers.
std::string SubPackageHost(const std::string& frame) {
  // The three answers use different session values, 0x21 to 0x23, which shows whether a later
  // frame of the transfer wrongly picks up the newest one.
  switch (FrameCode(frame)) {
    case 4200:
      return Frame(kFormPlain, kCipherNone, 0x21, Reply(0, "", Int32(7)));
    case 4201:
      return Frame(kFormPlain, kCipherNone, 0x22, Reply(0, "", ""));
    default:
      return Frame(kFormPlain, kCipherNone, 0x23, kOkPacket);
  }
}

TEST_F(HostChannelTest, SixtyThousandBytesGoInOnePostAndOneMoreInSubPackages) {
  CHostChannel& channel = Channel(SubPackageHost);
  channel.SetMode(kChannelModeSecure);
  channel.Exchange(MakeFrameHeader(kFormPlain, kCipherNone, 0), RandomBytes(60000));
  EXPECT_EQ(Frames().size(), 1u);
  // The limit counts the payload alone: 60000 bytes plus the six of the header still go in one
  // post.
  EXPECT_EQ(Frames()[0].size(), 60006u);

  log_->frames.clear();
  const std::string payload = RandomBytes(60001);
  const std::string header = MakeFrameHeader(kFormPlain, kCipherNone, 0x23);
  // Exchange returns the whole reply frame with its header, unlike Send, which returns the packet.
  EXPECT_EQ(channel.Exchange(header, payload), Frame(kFormPlain, kCipherNone, 0x23, kOkPacket));
  // One frame opens the transfer, two carry pieces and one closes it.
  ASSERT_EQ(Frames().size(), 4u);
  // The header is cut up along with the payload, so 60007 bytes travel: a piece of 60000 and one
  // of 7.
  const std::string whole = header + payload;
  // 4200: the code alone; every sub-package frame carries the session value of the start.
  EXPECT_EQ(ToHex(Frames()[0]), "FF 00 00 00 00 23 10 68 00 00 00 78");
  // Behind the six header bytes come the code 0x1069 (4201), the transfer 7 in four bytes, the
  // piece index in two, counted from 0, and the piece length in four: 0xEA60 is 60000.
  EXPECT_EQ(ToHex(Frames()[1].substr(0, 18)),
            "FF 00 00 00 00 23 10 69 00 00 00 07 00 00 00 00 EA 60");
  EXPECT_EQ(Frames()[1].substr(18, 60000), whole.substr(0, 60000));
  EXPECT_EQ(ToHex(Frames()[2].substr(0, 18)),
            "FF 00 00 00 00 23 10 69 00 00 00 07 00 01 00 00 00 07");
  EXPECT_EQ(Frames()[2].substr(18, 7), whole.substr(60000));
  // The closing 4202 repeats the transfer and gives the piece count 2 and the total 0xEA67, which
  // is 60007.
  EXPECT_EQ(ToHex(Frames()[3]),
            ToHex(HexBytes("FF 00 00 00 00 23") +
                  WithTrailer(HexBytes("10 6A 00 00 00 07 00 00 00 02 00 00 EA 67"))));
}

TEST_F(HostChannelTest, PlainModeNeverSplits) {
  CHostChannel& channel = Channel(SubPackageHost);
  channel.Exchange(MakeFrameHeader(kFormPlain, kCipherNone, 0), std::string(70000, 'x'));
  EXPECT_EQ(Frames().size(), 1u);
}

// A host that announces a reply of `total` bytes in `pieces` and serves it short by `missing`.
ScriptedTransport::Handler AnnouncingHost(const std::string& reply, int pieces, int missing) {
  // Captures by value, because the handler runs after this function has returned and its arguments
  // are gone.
  return [=](const std::string& frame) {
    // Any code but 4203 is taken as the request itself and answered with transfer 5, the piece
    // count and the total size.
    if (FrameCode(frame) != 4203)
      return Frame(kFormAnnounced, kCipherNone, 0x31,
                   Reply(0, "", Int32(5) + Int32(pieces) + Int32(reply.size())));
    // The index follows six header bytes, two of code and four of transfer, so it starts at byte
    // 12.
    const int index = static_cast<uint8_t>(frame[12]) << 8 | static_cast<uint8_t>(frame[13]);
    // Rounds up so that the pieces cover the whole reply: 100 bytes in 3 pieces would give 34, 34
    // and 32.
    const size_t size = (reply.size() + pieces - 1) / pieces;
    // An index just past the data gives an empty piece, but substr throws if the start lies beyond
    // the end. The channel must therefore stop at the first empty piece.
    std::string piece = reply.substr(index * size, size);
    if (index == pieces - 1) piece.resize(piece.size() - missing);
    return Frame(kFormPlain, kCipherNone, 0x32, Reply(0, "", String(piece)));
  };
}

TEST_F(HostChannelTest, AnnouncedReplyIsFetchedInPiecesAndAssembled) {
  const std::string whole = Frame(kFormPlain, kCipherNone, 0x40, Reply(0, "", RandomBytes(100)));
  CHostChannel& channel = Channel(AnnouncingHost(whole, 3, 0));
  EXPECT_EQ(channel.Send("packet-bytes"), whole.substr(6));
  // The packet itself and three fetches.
  ASSERT_EQ(Frames().size(), 4u);
  // 4203: code, transfer 5, piece 1; under the session value of the announcement.
  EXPECT_EQ(ToHex(Frames()[2]), ToHex(HexBytes("FF 00 00 00 00 31") +
                                      WithTrailer(HexBytes("10 6B 00 00 00 05 00 01"))));
  // The session comes from the assembled frame, not from the announcement (0x31) or the pieces
  // (0x32).
  EXPECT_EQ(channel.Session(), 0x40u);
}

TEST_F(HostChannelTest, EmptyPieceEndsAChainThatDoesNotMoveOnUnlessItIsTheLast) {
  const std::string whole = Frame(kFormPlain, kCipherNone, 0x40, Reply(0, "", RandomBytes(20)));
  // The most pieces the channel takes, one byte each: after the reply the pieces come back
  // empty, a chain that would never add up.
  CHostChannel& endless = Channel(AnnouncingHost(whole, 0x10000, 0));
  EXPECT_EQ(ThrownText<TIoException>([&] { endless.Send("packet-bytes"); }),
            ChannelMessage(kReplyLengthMismatch));
  // The announcement, one fetch for each byte and a single empty piece; without that stop the
  // channel would go on through all 65536 announced pieces.
  EXPECT_EQ(Frames().size(), 1 + whole.size() + 1) << "stops at the first empty piece";

  // A host that counts one empty piece after the reply is answered.
  CHostChannel& closing = Channel([&](const std::string& frame) {
    if (FrameCode(frame) != 4203)
      return Frame(kFormAnnounced, kCipherNone, 0x31,
                   Reply(0, "", Int32(5) + Int32(2) + Int32(whole.size())));
    // Piece 0 holds the whole reply and piece 1 is empty. It is the last one and the total already
    // adds up, so this chain is accepted.
    return Frame(kFormPlain, kCipherNone, 0x32, Reply(0, "", String(frame[13] == 0 ? whole : "")));
  });
  EXPECT_EQ(closing.Send("packet-bytes"), whole.substr(6));
}

TEST_F(HostChannelTest, FailuresGiveTheirTexts) {
  const std::string whole = Frame(kFormPlain, kCipherNone, 0x40, Reply(0, "", RandomBytes(100)));
  const auto fixed = [](std::string reply) {
    return [reply](const std::string&) { return reply; };
  };
  // The payload size picks the path under test: 10 bytes go in one post and meet the checks of the
  // reply, while 70000 start a transfer and meet the checks of the 4200 answer.
  const struct {
    const char* name;
    ScriptedTransport::Handler host;
    size_t payload;
    std::string text;
  } cases[] = {
      {"15-byte reply", fixed(std::string("\xFF", 1) + std::string(14, '\0')), 10,
       "recv a too small response"},
      {"unknown form", fixed(Frame(0x10, 0, 0, std::string(10, 'z'))), 10,
       ChannelMessage(kUnknownReplyForm, Frame(0x10, 0, 0, std::string(10, 'z')))},
      {"one byte short", AnnouncingHost(whole, 2, 1), 10, ChannelMessage(kReplyLengthMismatch)},
      {"announced total too large",
       fixed(Frame(kFormAnnounced, 0, 1, Reply(0, "", Int32(5) + Int32(1) + Int32(0x7FFFFFFF)))),
       10, ChannelMessage(kAnnouncementBroken)},
      {"announced piece count too large",
       fixed(Frame(kFormAnnounced, 0, 1, Reply(0, "", Int32(5) + Int32(0x20000) + Int32(10)))), 10,
       ChannelMessage(kAnnouncementBroken)},
      {"announcement refused", fixed(Frame(kFormAnnounced, 0, 1, Reply(-1, "busy", ""))), 10,
       ChannelMessage(kAnnouncementRefused)},
      {"sub-package answer of 5 bytes", fixed("\xFF\x00\x00\x00\x00"), 70000,
       "recv a too small response"},
      {"sub-package answer compressed", fixed(Frame(kFormCompressed, 0, 0, Reply(0, "", Int32(7)))),
       70000, ChannelMessage(kSubPackageAnswerCompressed)},
      {"sub-package answer encrypted",
       fixed(Frame(kFormPlain, kCipherSession, 0, Reply(0, "", Int32(7)))), 70000,
       ChannelMessage(kSubPackageAnswerEncrypted)},
      {"transfer refused", fixed(Frame(kFormPlain, 0, 0, Reply(-1, "no room", ""))), 70000,
       ChannelMessage(kSubPackageOpenRefused, "no room")},
      {"transfer answer damaged",
       fixed(Frame(kFormPlain, 0, 0, "\x00\x00\x00\x00\x00\x00\x00\x09")), 70000,
       ChannelMessage(kSubPackageOpenBroken)},
  };
  for (const auto& c : cases) {
    CHostChannel& channel = Channel(c.host);
    // Plain mode never splits, so the rows with 70000 bytes would not reach the sub-package checks
    // without this.
    channel.SetMode(kChannelModeSecure);
    EXPECT_EQ(ThrownText<TIoException>([&] {
                channel.Exchange(MakeFrameHeader(kFormPlain, 0, 0), std::string(c.payload, 'q'));
              }),
              c.text)
        << c.name;
  }
}

TEST(ChannelMessagesTest, TextsAreInCodePage936WithTheirIds) {
  EXPECT_EQ(ChannelMessage(kReplyLengthMismatch), "QVCM187 " + platform::Cp936(u8"无效结果包#11"));
  EXPECT_EQ(ChannelMessage(kPostFailed, "404 - x"),
            "QVCM176 " + platform::Cp936(u8"通讯故障(#12)：%1") + " ;404 - x");
}

}  // namespace
}  // namespace qvcom
