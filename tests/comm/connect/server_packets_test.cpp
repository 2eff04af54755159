// The server transactions' packets, pinned as golden bytes written from the packet format: the
// requests a plain channel posts and the replies it reads, on a scripted transport.
#include <gtest/gtest.h>

#include "channel/scripted_transport.h"
#include "comm/channel/host_channel.h"
#include "comm/server/server_calls.h"
#include "hex_bytes.h"

namespace {

using comm_test::HexBytes;

class ServerPacketsTest : public ::testing::Test {
 protected:
  // The next reply packet, framed plain with session 0.
  void Answer(const std::string& packet) { reply_ = HexBytes("FF 00 00 00 00 00") + packet; }

  void SetUp() override {
    state_.channel =
        std::make_shared<qvcom::CHostChannel>(std::make_unique<comm_test::ScriptedTransport>(
            [this](const std::string&) { return reply_; }, log_));
  }

  std::string Posted() {
    std::lock_guard lock(log_->mutex);
    return log_->frames.back();
  }

  std::shared_ptr<comm_test::ScriptedTransport::Log> log_ =
      std::make_shared<comm_test::ScriptedTransport::Log>();
  std::string reply_;
  qvcom::ThreadGlobalData state_;
};

TEST_F(ServerPacketsTest, FileRequestAndReply) {
  // Return code 0, empty message, length 3, "abc", trailer 0x129.
  Answer(HexBytes("00 00 00 00 00 00 00 00 00 03 61 62 63 00 00 01 29"));
  EXPECT_EQ(qvcom::GetSvrFile(state_, "flddef.ini", false), "abc");
  // 4106, length 10, "flddef.ini", trailer 0x3F7.
  EXPECT_EQ(Posted(), HexBytes("FF 00 00 00 00 00 10 0A 00 00 00 0A"
                               "66 6C 64 64 65 66 2E 69 6E 69 00 00 03 F7"));
}

TEST_F(ServerPacketsTest, FilesRequestJoinsTheNames) {
  // Two contents: "x" and "".
  Answer(HexBytes("00 00 00 00 00 00 00 00 00 01 78 00 00 00 00 00 00 00 79"));
  EXPECT_EQ(qvcom::GetSvrFiles(state_, {"a", "b"}, false), (std::vector<std::string>{"x", ""}));
  // 2306, "a ;b", trailer 0x12D.
  EXPECT_EQ(Posted(), HexBytes("FF 00 00 00 00 00 09 02 00 00 00 04 61 20 3B 62 00 00 01 2D"));
}

TEST_F(ServerPacketsTest, ClockAndPropertiesReplies) {
  // 64-bit clock 0x0000018C_12345678.
  Answer(HexBytes("00 00 00 00 00 00 00 00 01 8C 12 34 56 78 00 00 01 A1"));
  int64_t time = 0;
  ASSERT_TRUE(qvcom::GetSvrDateTime(state_, &time));
  EXPECT_EQ(time, 0x0000018C12345678LL);
  EXPECT_EQ(Posted(), HexBytes("FF 00 00 00 00 00 10 90 00 00 00 A0"));

  // Count 1, key "K", value "V".
  Answer(HexBytes("00 00 00 00 00 00 00 00 00 01 00 00 00 01 4B 00 00 00 01 56 00 00 00 A4"));
  EXPECT_EQ(qvcom::GetSvrProperties(state_, "P"), "K=V\r\n");
  EXPECT_EQ(Posted(), HexBytes("FF 00 00 00 00 00 10 08 00 00 00 01 50 00 00 00 69"));
}

}  // namespace
