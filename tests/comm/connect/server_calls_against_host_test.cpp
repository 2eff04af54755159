// The server transactions of a connected thread: the clock and its offset, the date parts,
// properties, files with and without conversion, several files at once, and the texts of a
// missing channel, a damaged reply and a refusal.
#include "comm/language/language_converter.h"
#include "comm/server/local_clock.h"
#include "comm/server/server_calls.h"
#include "comm/state/com_messages.h"
#include "host_fixture.h"
#include "qvplatform/literal_text.h"

namespace {

using comm_test::FailureOf;
using platform::Cp936;

// Every test starts with a connected state, so the host's request counters are already above zero
// and faults set in a test body strike only the calls made there.
class ServerCallsAgainstHostTest : public comm_test::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Connecting needs the crypto module, the port and the trusted root that the base set-up
    // provides.
    Connect(state_);
  }
  qvcom::ThreadGlobalData state_;
};

TEST_F(ServerCallsAgainstHostTest, ClockOffsetIsCachedUntilItIsZero) {
  host_.Configure([](hostsim::ServerContent& content) { content.clockShiftMs = 60 * 1000; });
  // The offset cached while connecting predates the shift; 0 forces the next call to ask the host.
  state_.clock_offset = 0;
  int64_t serverTime = 0;
  // Counted relative to this value because InitCom has already asked for the clock once.
  const int asked = host_.Requests(4240);
  ASSERT_TRUE(qvcom::GetSvrDateTime(state_, &serverTime));
  EXPECT_EQ(host_.Requests(4240), asked + 1);
  // The tolerance of two seconds covers the time that passes between the host's reading and the
  // local one.
  EXPECT_NEAR(static_cast<double>(state_.clock_offset), 60000.0, 2000.0);
  EXPECT_NEAR(static_cast<double>(serverTime - qvcom::LocalClockMillis()), 60000.0, 2000.0);
  ASSERT_TRUE(qvcom::GetSvrDateTime(state_, &serverTime));
  EXPECT_EQ(host_.Requests(4240), asked + 1) << "answered from the offset";

  // A host that refuses the clock: false, and the offset stays 0 for the next call.
  host_.Register(4240, [](hostsim::RequestReader&, hostsim::HostState&) {
    return hostsim::ReplyWriter(-1, "no").Finish();
  });
  // Without this reset the cached offset would answer and the refusal would never be met.
  state_.clock_offset = 0;
  EXPECT_FALSE(qvcom::GetSvrDateTime(state_, &serverTime));
  EXPECT_EQ(state_.clock_offset, 0);
}

TEST_F(ServerCallsAgainstHostTest, DatePartsSetTheOffsetOnlyForAValidDate) {
  host_.Configure([](hostsim::ServerContent& content) {
    // 2017 is no leap year, so 29 February does not exist; 2016 is one, and the same day is
    // accepted further down.
    content.dateParts = std::array<int32_t, 6>{2017, 2, 29, 10, 20, 30};
  });
  // A recognisable value that a rejected date must leave untouched.
  state_.clock_offset = 5;
  std::optional<qvcom::DateTimeParts> parts;
  EXPECT_FALSE(qvcom::GetSvrDateTimeParts(state_, &parts));
  EXPECT_EQ(parts, (qvcom::DateTimeParts{2017, 2, 29, 10, 20, 30})) << "written all the same";
  EXPECT_EQ(state_.clock_offset, 5);

  host_.Configure([](hostsim::ServerContent& content) {
    content.dateParts = std::array<int32_t, 6>{2016, 2, 29, 10, 20, 30};
  });
  EXPECT_TRUE(qvcom::GetSvrDateTimeParts(state_, &parts));
  EXPECT_EQ(state_.clock_offset,
            qvcom::WallClockMillis(2016, 2, 29, 10, 20, 30) - qvcom::LocalClockMillis());
}

TEST_F(ServerCallsAgainstHostTest, FilesAreConvertedOnlyForTraditionalChinese) {
  const std::string simplified = Cp936(u8"汉字");
  host_.Configure([&](hostsim::ServerContent& content) {
    content.files["a.txt"] = simplified;
    content.files["b.txt"] = "";
  });
  // The fixture connects with Simplified Chinese, so asking for conversion changes nothing here.
  EXPECT_EQ(qvcom::GetSvrFile(state_, "a.txt", true), simplified) << "simplified: unchanged";
  // An empty file keeps its place in the result as an empty string.
  EXPECT_EQ(qvcom::GetSvrFiles(state_, {"a.txt", "b.txt"}, true),
            (std::vector<std::string>{simplified, ""}));

  // Only the converter is replaced; the channel stays, so the same host content is read again
  // without a new InitCom.
  state_.converter = std::make_shared<qvcom::LanguageConverter>(crypto_, installation_.install(),
                                                                "Traditional Chinese");
  const std::string converted = state_.converter->Convert(simplified, qvcom::kFromHost);
  // Guards the comparisons below, which would prove nothing if the conversion left the text as it
  // was.
  ASSERT_NE(converted, simplified);
  EXPECT_EQ(qvcom::GetSvrFile(state_, "a.txt", true), converted);
  EXPECT_EQ(qvcom::GetSvrFile(state_, "a.txt", false), simplified);
  EXPECT_EQ(qvcom::GetSvrFiles(state_, {"a.txt"}, true), std::vector<std::string>{converted});
}

TEST_F(ServerCallsAgainstHostTest, FailureTextsOfEachMember) {
  // Set after the connection was made, so the handshake is unaffected and each call fails on its
  // own reply.
  host_.SetFaults({.damagedTrailer = true});
  const std::string broken = Cp936(u8"无效返回包#1");
  EXPECT_EQ(FailureOf([&] { qvcom::TestCom(state_, "x"); }), "QVCM109 " + broken);
  EXPECT_EQ(FailureOf([&] { qvcom::GetServerPublickey(state_); }), "QVCM109 " + broken);
  EXPECT_EQ(FailureOf([&] { qvcom::GetSvrProperties(state_, "X"); }), "QVCM111 " + broken);
  // This text alone has no space between the message number and the reason.
  EXPECT_EQ(FailureOf([&] { qvcom::GetSvrFile(state_, "flddef.ini", false); }), "QVCM113" + broken);
  EXPECT_EQ(FailureOf([&] { qvcom::GetSvrFiles(state_, {"flddef.ini"}, false); }),
            "QVCM140 " + broken);
  int64_t time = 0;
  // With an offset other than 0 the clock call would succeed from the cache and never see the
  // damaged reply.
  state_.clock_offset = 0;
  EXPECT_FALSE(qvcom::GetSvrDateTime(state_, &time));

  host_.SetFaults({});
  // A refusal by the host arrives as the host's own text, without a message number, and one
  // missing file fails the whole call.
  EXPECT_EQ(FailureOf([&] {
              qvcom::GetSvrFiles(state_, {"flddef.ini", "none"}, false);
            }),
            "no such server file: none");

  // Dropping the channel while keeping the rest of the state singles out the missing-channel
  // check. The public key call uses 110 here but 109 for a damaged reply, and the offset is still
  // 0, so the clock call cannot answer from its cache.
  state_.channel.reset();
  const std::string noChannel = Cp936(u8" 通讯信道尚未建立!");
  EXPECT_EQ(FailureOf([&] { qvcom::TestCom(state_, "x"); }), "QVCM109" + noChannel);
  EXPECT_EQ(FailureOf([&] { qvcom::GetServerPublickey(state_); }), "QVCM110" + noChannel);
  EXPECT_EQ(FailureOf([&] { qvcom::GetSvrFiles(state_, {"a"}, false); }), "QVCM139" + noChannel);
  EXPECT_FALSE(qvcom::GetSvrDateTime(state_, &time));
}

}  // namespace
