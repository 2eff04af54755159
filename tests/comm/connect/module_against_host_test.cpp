// The built libQVCom.so, loaded from the test installation, called by ordinal against the
// simulated host: InitCom connects, the server transactions travel over the thread's channel and
// over the channel a second thread shares, and UninitCom takes the channel away.
#include <cstring>
#include <thread>

#include "host_fixture.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/threads.h"

namespace {

using platform::Cp936;

class ModuleAgainstHostTest : public comm_test::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    com_ = platform::LoadModule("QVCom.dll");
    ASSERT_NE(com_, nullptr) << platform::LastModuleError().text;
  }
  void TearDown() override {
    At<QvComUninitComFn>(kQvComOrdUninitCom)();
    platform::FreeModule(com_);
    HostFixture::TearDown();
  }

  template <typename Fn>
  Fn At(unsigned ordinal) {
    return reinterpret_cast<Fn>(platform::BindByOrdinal(com_, ordinal));
  }

  // The failure text of InitCom, or "connected".
  std::string InitCom(const std::string& parameters) {
    char error[kQvComErrorTextSize] = {};
    return At<QvComInitComFn>(kQvComOrdInitCom)(crypto_, 1, parameters.c_str(), error) == 1
               ? "connected"
               : error;
  }

  // The server file's content, or "!" and the failure text.
  std::string ServerFile(const char* name) {
    char* content = nullptr;
    uint32_t length = 0;
    char error[kQvComErrorTextSize] = {};
    if (At<QvComGetSvrFileFn>(kQvComOrdGetSvrFile)(name, &content, &length, 0, error) != 1)
      return std::string("!") + error;
    std::string bytes(content, length);
    EXPECT_EQ(content[length], '\0');
    At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(content);
    return bytes;
  }

  std::string Properties(const char* name) {
    char* text = nullptr;
    char error[kQvComErrorTextSize] = {};
    if (At<QvComGetSvrPropertiesFn>(kQvComOrdGetSvrProperties)(name, &text, error) != 1)
      return std::string("!") + error;
    std::string result(text);
    At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(text);
    return result;
  }

  platform::ModuleHandle com_ = nullptr;
};

TEST_F(ModuleAgainstHostTest, InitComConnectsAndTheServerCallsTravelOverItsChannel) {
  host_.Configure([](hostsim::ServerContent& content) {
    content.files["notice.txt"] = std::string("a\0b", 3);
    content.properties["BANK"] = {{"NAME", "Test Bank"}, {"CODE", "0001"}};
    content.publicKey = "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ";
    content.clockShiftMs = -7200 * 1000;
  });
  ASSERT_EQ(InitCom(Parameters(Server())), "connected");

  int64_t serverTime = 0;
  EXPECT_EQ(At<QvComGetSvrDateTimeFn>(kQvComOrdGetSvrDateTime)(&serverTime), 1);
  EXPECT_GT(serverTime, 0);
  EXPECT_EQ(host_.Requests(4240), 1) << "answered from the offset InitCom cached";

  const std::string test = Cp936(u8"通讯测试");
  char error[kQvComErrorTextSize] = {};
  EXPECT_EQ(At<QvComTestComFn>(kQvComOrdTestCom)(test.data(), 8, error), 1) << error;
  EXPECT_EQ(ServerFile("notice.txt"), std::string("a\0b", 3));
  EXPECT_EQ(ServerFile("missing.txt"), "!no such server file: missing.txt");
  EXPECT_EQ(Properties("BANK"), "NAME=Test Bank\r\nCODE=0001\r\n");
  EXPECT_EQ(Properties("NONE"), "");

  char* key = nullptr;
  uint32_t keyLength = 0;
  ASSERT_EQ(At<QvComGetServerPublickeyFn>(kQvComOrdGetServerPublickey)(&key, &keyLength, error), 1);
  EXPECT_EQ(std::string(key, keyLength), "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ");
  At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(key);

  // Another thread copies this thread's state and uses its channel.
  const uint32_t mainThread = platform::CurrentThreadId();
  std::string shared;
  std::thread([&] {
    char threadError[kQvComErrorTextSize] = {};
    if (At<QvComInitThreadGlobalDataFn>(kQvComOrdInitThreadGlobalData)(mainThread, threadError) !=
        1) {
      shared = threadError;
      return;
    }
    shared = Properties("BANK");
  }).join();
  EXPECT_EQ(shared, "NAME=Test Bank\r\nCODE=0001\r\n");
  EXPECT_EQ(host_.Handshakes(), 1);

  At<QvComUninitComFn>(kQvComOrdUninitCom)();
  EXPECT_EQ(Properties("BANK"), "!QVCM110 " + Cp936(u8"通讯信道尚未建立!"));
  EXPECT_EQ(ServerFile("notice.txt"), "!QVCM112 " + Cp936(u8"通讯信道尚未建立!"));
  EXPECT_EQ(At<QvComGetSvrDateTimeFn>(kQvComOrdGetSvrDateTime)(&serverTime), 0);
}

}  // namespace
