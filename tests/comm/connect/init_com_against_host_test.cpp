// InitCom against the simulated host: the bootstrap list, the host walk, the channel with its
// handshake and chain check, the connection test, the field definitions and the server clock.
#include <chrono>

#include "comm/channel/channel_messages.h"
#include "comm/log/comm_log.h"
#include "comm/server/server_calls.h"
#include "comm/state/com_messages.h"
#include "framework/types/base64.h"
#include "host_fixture.h"
#include "hostsim/transactions/server_transactions.h"
#include "qvplatform/literal_text.h"

namespace {

using comm_test::FailureOf;
using platform::Cp936;

class InitComAgainstHostTest : public comm_test::HostFixture {
 protected:
  // The decoded entries of the communication log.
  std::string CommLog() {
    std::ifstream in(installation_.File("SysProp/comm.log"), std::ios::binary);
    std::string text, line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      text += Base64::Decode(line) + "\n";
    }
    return text;
  }
};

TEST_F(InitComAgainstHostTest, ConnectsThroughTheBootstrapList) {
  host_.Configure([](hostsim::ServerContent& content) {
    content.files["flddef.ini"] = "[NTUSRLGN]\r\nUSRNBR=A,10";
    content.files["svrflddef.ini"] = "[NTSVRREP]\r\nRTNCOD=A,4";
    content.clockShiftMs = 3600 * 1000;
  });
  qvcom::ThreadGlobalData state;
  Connect(state);
  EXPECT_EQ(state.channel->Mode(), qvcom::kChannelModeSecure);
  EXPECT_EQ(host_.Handshakes(), 1);
  EXPECT_EQ(host_.Requests(4205), 1) << "the connection test";
  EXPECT_EQ(host_.Requests(4240), 1) << "the server clock";
  EXPECT_EQ(state.field_definitions.GetProperty("NTUSRLGN", "USRNBR"), "A,10");
  EXPECT_EQ(state.field_definitions.GetProperty("NTSVRREP", "RTNCOD"), "A,4");
  EXPECT_NEAR(static_cast<double>(state.clock_offset), 3600.0 * 1000, 2000.0);
  EXPECT_EQ(state.session_properties["SNO"], "1");
  EXPECT_NE(CommLog().find("[INFO],"), std::string::npos);
  EXPECT_NE(CommLog().find(Server() + ",connected"), std::string::npos);
}

TEST_F(InitComAgainstHostTest, BootstrapAndHostListRules) {
  qvcom::ThreadGlobalData state;
  const std::string unreachable = qvcom::ComMessage(qvcom::kHostUnreachableId);
  // No bootstrap server, or only empty entries: no network access at all.
  EXPECT_EQ(Prepare(state, Parameters("")), unreachable);
  EXPECT_EQ(Prepare(state, Parameters(",,")), unreachable);
  EXPECT_EQ(host_.Handshakes(), 0);
  // A server that is down is passed over, an empty entry skipped.
  EXPECT_EQ(Prepare(state, Parameters("127.0.0.1:1,," + Server())), "");
  // A host list of empty lines holds no host.
  host_.SetHostList("\r\n\r\n");
  EXPECT_EQ(Prepare(state, Parameters(Server())), unreachable);
  // The first answering server decides even when none of its hosts works.
  host_.SetHostList("127.0.0.1:1\r\n");
  const std::string failure = Prepare(state, Parameters(Server() + "," + Server()));
  EXPECT_EQ(failure.substr(0, 8), "QVCM176 ") << failure;
  EXPECT_EQ(state.channel, nullptr);
}

TEST_F(InitComAgainstHostTest, HostEntriesAreTriedInOrderUntilOneConnects) {
  // An entry without ":" is refused, a host that is down fails, upper-case names are lowered.
  host_.SetHostList("nocolon\r\n127.0.0.1:1\r\n127.0.0.1:" + port_ + "\r\n");
  qvcom::ThreadGlobalData state;
  EXPECT_EQ(Prepare(state, Parameters(Server())), "");
  EXPECT_EQ(host_.Handshakes(), 1);

  host_.SetHostList("nocolon\r\n");
  EXPECT_EQ(Prepare(state, Parameters(Server())), "QVCM102 " + Cp936(u8"服务器地址格式错误！"));
  EXPECT_EQ(state.channel, nullptr);
}

TEST_F(InitComAgainstHostTest, RefusedChainAndFailedHandshakeLeaveNoChannel) {
  TrustCertificate("not a certificate");
  qvcom::ThreadGlobalData state;
  EXPECT_EQ(Prepare(state, Parameters(Server())),
            "QVCM103 " + Cp936(u8"证书链认证失败，请和远帆银行联系！"));
  EXPECT_EQ(state.channel, nullptr);

  TrustCertificate(BankRoot());
  host_.SetFaults({.badSignature = true});
  EXPECT_EQ(Prepare(state, Parameters(Server())), "server signature err");
  EXPECT_EQ(state.channel, nullptr);
}

TEST_F(InitComAgainstHostTest, FailedConnectionTestIsLoggedAndTheHostDropped) {
  host_.Register(4205, [](hostsim::RequestReader&, hostsim::HostState&) {
    return hostsim::ReplyWriter(-1, "test refused").Finish();
  });
  qvcom::ThreadGlobalData state;
  EXPECT_EQ(Prepare(state, Parameters(Server())), "test refused");
  EXPECT_EQ(state.channel, nullptr);
  EXPECT_NE(CommLog().find(Server() + ",connected"), std::string::npos);
}

TEST_F(InitComAgainstHostTest, FieldDefinitionsAndServerClockFailures) {
  // No server file can be had: the field definitions fail.
  for (const int code : {4106, 2306}) {
    host_.Register(code, [](hostsim::RequestReader&, hostsim::HostState&) {
      return hostsim::ReplyWriter(-1, "no such server file").Finish();
    });
  }
  qvcom::ThreadGlobalData state;
  EXPECT_EQ(Prepare(state, Parameters(Server())), "QVCM107 " + Cp936(u8"取字段定义表文件失败"));
  EXPECT_NE(state.channel, nullptr) << "the connected channel stays";

  hostsim::RegisterServerTransactions(host_);
  host_.Register(4240, [](hostsim::RequestReader&, hostsim::HostState&) {
    return hostsim::ReplyWriter(-1, "no clock").Finish();
  });
  EXPECT_EQ(Prepare(state, Parameters(Server())), "QVCM108 " + Cp936(u8"取服务器时间失败"));
}

TEST_F(InitComAgainstHostTest, SecondInitComReplacesTheFirstChannel) {
  qvcom::ThreadGlobalData state;
  Connect(state);
  const std::weak_ptr<qvcom::CHostChannel> first = state.channel;
  const std::weak_ptr<qvcom::LanguageConverter> firstConverter = state.converter;
  state.clock_offset = 12345;
  Connect(state);
  EXPECT_TRUE(first.expired()) << "the first channel is released";
  EXPECT_TRUE(firstConverter.expired());
  EXPECT_EQ(host_.Handshakes(), 2);
  EXPECT_EQ(host_.Requests(4240), 2) << "every InitCom asks the host for the time";
}

TEST_F(InitComAgainstHostTest, SlowOrGarbledHostFailsWithinTheTimeOut) {
  qvcom::ThreadGlobalData state;
  host_.SetFaults({.delayMs = 3 * comm_test::kTestTimeoutMs});
  const auto start = std::chrono::steady_clock::now();
  const std::string slow = Prepare(state, Parameters(Server()));
  EXPECT_EQ(slow.substr(0, 8), "QVCM176 ") << slow;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2800));

  host_.SetFaults({.damagedTrailer = true});
  EXPECT_EQ(Prepare(state, Parameters(Server())).substr(0, 8), "QVCM172 ");
  EXPECT_EQ(state.channel, nullptr);
}

TEST_F(InitComAgainstHostTest, EndlessContinuationFailsWithTheLengthText) {
  // Every reply announced as the longest chain of pieces, which comes back empty after the
  // reply: the first empty piece ends the call, as a connected call's would.
  host_.SetFaults({.endlessContinuation = true});
  qvcom::ThreadGlobalData state;
  EXPECT_EQ(Prepare(state, Parameters(Server())),
            qvcom::ChannelMessage(qvcom::kReplyLengthMismatch));
  EXPECT_EQ(state.channel, nullptr);

  host_.SetFaults({});
  Connect(state);
  host_.SetFaults({.endlessContinuation = true});
  EXPECT_EQ(FailureOf([&] { qvcom::TestCom(state, qvcom::ConnectionTestData()); }),
            qvcom::ChannelMessage(qvcom::kReplyLengthMismatch));
}

}  // namespace
