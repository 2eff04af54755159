// The built libQVCom.so, loaded from the test installation, called by ordinal against the
// simulated host: InitCom connects, the server transactions travel over the thread's channel and
// over the channel a second thread shares, and UninitCom takes the channel away; the fixed-width
// and certificate calls run over the definitions InitCom fetched.
#include <cstring>
#include <thread>

#include "host_fixture.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/threads.h"

namespace {

using platform::Cp936;

// Calls go through the module's C entries, so a result arrives as a status, a caller-supplied
// error buffer and, for some calls, a buffer the module allocated. The helpers fold these into one
// string that a test can compare. Buffers handed out go back through the module's own free entry.
// The server calls need a successful InitCom on the calling thread first, or a state copied from a
// thread that has one.
class ModuleAgainstHostTest : public comm_test::LoadedModuleHostFixture {
 protected:
  // The failure text of InitCom, or "connected".
  std::string InitCom(const std::string& parameters) {
    char error[kQvComErrorTextSize] = {};
    // Both arms decay to const char*, and the returned string copies the text before the local
    // buffer goes away.
    return At<QvComInitComFn>(kQvComOrdInitCom)(crypto_, 1, parameters.c_str(), error) == 1
               ? "connected"
               : error;
  }

  // The server file's content, or "!" and the failure text.
  std::string ServerFile(const char* name) {
    char* content = nullptr;
    uint32_t length = 0;
    char error[kQvComErrorTextSize] = {};
    // The "!" keeps a failure apart from a file that is merely empty, which comes back as "".
    if (At<QvComGetSvrFileFn>(kQvComOrdGetSvrFile)(name, &content, &length, 0, error) != 1)
      return std::string("!") + error;
    // Built from pointer and length, so zero bytes inside the file survive; the terminator checked
    // next lies just past that length and must be read before the buffer is freed.
    std::string bytes(content, length);
    EXPECT_EQ(content[length], '\0');
    At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(content);
    return bytes;
  }

  // Unlike ServerFile, the entry reports no length, so the text is read up to its terminator and
  // copied before the buffer is freed. A failure again comes back as "!" and its text.
  std::string Properties(const char* name) {
    char* text = nullptr;
    char error[kQvComErrorTextSize] = {};
    if (At<QvComGetSvrPropertiesFn>(kQvComOrdGetSvrProperties)(name, &text, error) != 1)
      return std::string("!") + error;
    std::string result(text);
    At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(text);
    return result;
  }
};

TEST_F(ModuleAgainstHostTest, InitComConnectsAndTheServerCallsTravelOverItsChannel) {
  // The clock shift has to be in place before InitCom, which asks for the time and caches the
  // offset.
  host_.Configure([](hostsim::ServerContent& content) {
    // The explicit length of 3 keeps the zero byte; built from the literal alone, the string would
    // end after "a".
    content.files["notice.txt"] = std::string("a\0b", 3);
    content.properties["BANK"] = {{"NAME", "Test Bank"}, {"CODE", "0001"}};
    content.publicKey = "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ";
    // Two hours behind, an offset of about -7,200,000 ms: far from 0, the value that would make
    // the next clock call ask the host again.
    content.clockShiftMs = -7200 * 1000;
  });
  ASSERT_EQ(InitCom(Parameters(Server())), "connected");

  int64_t serverTime = 0;
  EXPECT_EQ(At<QvComGetSvrDateTimeFn>(kQvComOrdGetSvrDateTime)(&serverTime), 1);
  EXPECT_GT(serverTime, 0);
  EXPECT_EQ(host_.Requests(4240), 1) << "answered from the offset InitCom cached";

  const std::string test = Cp936(u8"通讯测试");
  char error[kQvComErrorTextSize] = {};
  // Four characters of two bytes each in code page 936 give the length of 8.
  EXPECT_EQ(At<QvComTestComFn>(kQvComOrdTestCom)(test.data(), 8, error), 1) << error;
  EXPECT_EQ(ServerFile("notice.txt"), std::string("a\0b", 3));
  EXPECT_EQ(ServerFile("missing.txt"), "!no such server file: missing.txt");
  EXPECT_EQ(Properties("BANK"), "NAME=Test Bank\r\nCODE=0001\r\n");
  // An unknown section is an empty text and a success, whereas an unknown file is a failure.
  EXPECT_EQ(Properties("NONE"), "");

  char* key = nullptr;
  uint32_t keyLength = 0;
  ASSERT_EQ(At<QvComGetServerPublickeyFn>(kQvComOrdGetServerPublickey)(&key, &keyLength, error), 1);
  EXPECT_EQ(std::string(key, keyLength), "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ");
  At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(key);

  // Another thread copies this thread's state and uses its channel.
  const uint32_t mainThread = platform::CurrentThreadId();
  // The id is taken outside the lambda, where it still names the connected thread. The immediate
  // join keeps the captured locals alive and makes reading the result afterwards free of a race.
  std::string shared;
  std::thread([&] {
    char threadError[kQvComErrorTextSize] = {};
    if (At<QvComInitThreadGlobalDataFn>(kQvComOrdInitThreadGlobalData)(mainThread, threadError) !=
        1) {
      // A failed copy leaves its text in the result, so the comparison after the join shows the
      // reason.
      shared = threadError;
      return;
    }
    shared = Properties("BANK");
  }).join();
  EXPECT_EQ(shared, "NAME=Test Bank\r\nCODE=0001\r\n");
  // Still the single handshake of InitCom: the second thread opened no channel of its own.
  EXPECT_EQ(host_.Handshakes(), 1);

  At<QvComUninitComFn>(kQvComOrdUninitCom)();
  // Each entry has its own message number for a missing channel, and the clock entry reports only
  // 0. The cached offset does not answer once UninitCom has run.
  EXPECT_EQ(Properties("BANK"), "!QVCM110 " + Cp936(u8"通讯信道尚未建立!"));
  EXPECT_EQ(ServerFile("notice.txt"), "!QVCM112 " + Cp936(u8"通讯信道尚未建立!"));
  EXPECT_EQ(At<QvComGetSvrDateTimeFn>(kQvComOrdGetSvrDateTime)(&serverTime), 0);
}

TEST_F(ModuleAgainstHostTest, DownloadEntriesHandOutWholeArraysOrNone) {
  host_.Configure([](hostsim::ServerContent& content) {
    content.files["collectFile\\FilesToBeDownloaded.txt"] = "";
    content.files["ToBeDownload.txt"] = "a.xml=1\nb.xml=1\n";
    content.files["a.xml"] = "<a/>";
    content.files["b.xml"] = "<b/>";
  });
  // The local files are written encrypted with the same crypto module and before InitCom, so they
  // are in place for both InitCom and the list preparation.
  for (const char* file : {"city.ini", "pattern.ini", "hostparam.ini", "sysparam.ini",
                           "financefmt.ini", "repcontent.ini", "repdescript.ini", "SIGNDEF.INI"})
    ASSERT_TRUE(comm_test::CommInstallation::WriteEncrypted(
        crypto_, installation_.File(std::string("SysProp/") + file), "[S]\r\nk=v\r\n"));
  ASSERT_EQ(InitCom(Parameters(Server())), "connected");
  char error[kQvComErrorTextSize] = {};
  ASSERT_EQ(At<QvComPrepareDownloadListFn>(kQvComOrdPrepareDownloadList)(error), 1) << error;

  const auto readSvrFiles = At<QvComReadSvrFilesFn>(kQvComOrdReadSvrFiles);
  char** contents = nullptr;
  // Names are separated by " ;" and the contents come back in the order of the names.
  ASSERT_EQ(readSvrFiles("a.xml ;b.xml", &contents, error), 1) << error;
  ASSERT_NE(contents, nullptr);
  EXPECT_STREQ(contents[0], "<a/>");
  EXPECT_STREQ(contents[1], "<b/>");
  // The array carries no count of its own, so the caller passes the number of names it asked for.
  At<QvComFreeBufferArrayFn>(kQvComOrdFreeComBufferArray)(contents, 2);

  // A failure hands out no array and says why, an empty list included.
  contents = reinterpret_cast<char**>(&error);
  // The pointer starts out non-null, so the null check below shows that the entry itself cleared
  // it. One missing name fails the whole call, although a.xml exists.
  EXPECT_EQ(readSvrFiles("a.xml ;missing.xml", &contents, error), 0);
  EXPECT_EQ(contents, nullptr);
  EXPECT_EQ(std::string(error), "QVCM135 " + Cp936(u8"文件不存在."));
  EXPECT_EQ(readSvrFiles("", &contents, error), 0);
  EXPECT_EQ(std::string(error), "QVCM197 " + Cp936(u8"未指定文件名."));
}

// Each field is offset&width within a record of PkgLen bytes: in PAIRSX, B takes bytes 0-1 and A
// bytes 2-3, together 4. The suffix X marks the section of a request and Z that of a reply.
constexpr char kLoginDefinitions[] =
    "[NTUSRLGNX]\r\nPkgLen=20\r\nUSRNAM=0&20\r\n"
    "[NTUSRLGNZ]\r\nPkgLen=26\r\nUSRNBR=0&26\r\n"
    "[NTQRYACCX]\r\nPkgLen=10\r\nACCNBR=0&10\r\n"
    "[PAIRSX]\r\nPkgLen=4\r\nB=0&2\r\nA=2&2\r\n";

TEST_F(ModuleAgainstHostTest, FixedWidthLoginCarriesTheUserNumberIntoTheNextHeader) {
  // Host and client must cut records alike, so the simulated host gets the same definitions that
  // InitCom fetches as flddef.ini.
  hostsim::SetFixedWidthDefinitions(host_, kLoginDefinitions, "");
  host_.Configure([](hostsim::ServerContent& content) {
    content.files["flddef.ini"] = kLoginDefinitions;  // what InitCom fetches
  });
  hostsim::ScriptFixedWidthReply(host_, "NTUSRLGN",
                                 {.sections = {{"NTUSRLGNZ", {{{"USRNBR", "12345"}}}}}});
  hostsim::ScriptFixedWidthReply(host_, "NTQRYACC", {});
  hostsim::ScriptCertificateReply(host_, 2018, {.bytes = "CERT"});
  ASSERT_EQ(InitCom(Parameters(Server())), "connected");

  const auto comm = At<QvComCommFn>(kQvComOrdComm);
  char error[kQvComErrorTextSize] = {};
  char* reply = nullptr;
  ASSERT_EQ(comm(2001, "NTUSRLGN", "[NTUSRLGNX]\r\nUSRNAM=li ;\r\n", &reply, error, 0), 1) << error;
  EXPECT_NE(std::string(reply).find("USRNBR=12345 ;"), std::string::npos);
  At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(reply);
  ASSERT_EQ(comm(2002, "NTQRYACC", "[NTQRYACCX]\r\nACCNBR=1 ;\r\n", &reply, error, 0), 1) << error;
  At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(reply);
  // The last request is NTQRYACC, whose input holds only ACCNBR, so 12345 can only have come from
  // the login reply.
  EXPECT_EQ(hostsim::FixedWidthRequests(host_).back().userNumber, "12345");

  char* pairs = nullptr;
  // Cut by PAIRSX, "b1a1" gives B=b1 and A=a1; the result lists A first, although B leads in both
  // the definition and the data.
  At<QvComDataToPropertyFn>(kQvComOrdDataToProperty)("b1a1", 4, "PAIRSX", &pairs);
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(std::string(pairs), "A=a1 ;B=b1");
  At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(pairs);

  char* certificate = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(At<QvComGetCertFn>(kQvComOrdGetCert)("li", &certificate, &length, nullptr), 1);
  EXPECT_EQ(std::string(certificate, length), "CERT");
  At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(certificate);
}

}  // namespace
