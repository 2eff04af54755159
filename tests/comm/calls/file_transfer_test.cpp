// Host file transfers of the framework (TFileTransfer) through the fixed-width calls against the
// simulated host's NTREQSND, NTSNDIFS, NTRCVIFS and NTDLTIFS; the path rule and the atomic write
// of a download to disk; the file-type table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "comm/calls/fixed_width_calls.h"
#include "connected_state.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_file_transfer.h"
#include "framework/types/base64.h"
#include "hostsim/transactions/file_transfer_transactions.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "support/thrown_text.h"

namespace {

using hostsim::HostFile;

// Sends files through TFileTransfer and checks what the host stored, what comes back and what is
// left on disk. The fixture hands TFileTransfer a callback that turns its requests into
// fixed-width calls on the connected state and counts them, while tests without the fixture use a
// scripted callback or none. PutHostFile plants files whose declared length differs from their
// content. The fixed seed matters: equal sizes give equal bytes, so a test can build the expected
// content again instead of keeping it.
std::string RandomBytes(size_t size) {
  std::mt19937 random(5);
  std::string bytes(size, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random());
  return bytes;
}

class FileTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostsim::RegisterFixedWidthCalls(Host());
    hostsim::RegisterFileTransferTransactions(Host());
    connection_.Connect(hostsim::kFileTransferDefinitions);
    // mkdtemp replaces the X characters in this string in place, so folder_ can only be taken from
    // it afterwards.
    std::string pattern = ::testing::TempDir() + "file_transfer_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  hostsim::HostSim& Host() { return connection_.Host(); }

  // A transfer whose host calls are the fixed-width calls of the connected state.
  TFileTransfer Transfer(platform::FileSystem& files = platform::DefaultFileSystem()) {
    // The callback captures the fixture, so the returned object must not outlive the test.
    auto call = [this](int mode, const std::string& name, const TIniPlus& request,
                       TIniPlus& response) {
      ++calls_;
      const auto reply =
          qvcom::Comm(connection_.State(), {mode, name, request.ToStream(), false, false});
      // A call without a reply loads an empty stream, leaving no fields for the transfer to find.
      response.LoadStream(reply.value_or(""), false);
    };
    return TFileTransfer(call, {}, "", files);
  }

  // Goes through the recorded requests and keeps the latest NTSNDIFS in last_, which callers may
  // read afterwards. A request without the NTFILDTAY section counts as zero pieces.
  int PiecesOfLastUpload() {
    for (const auto& request : hostsim::FixedWidthRequests(Host())) {
      if (request.interfaceName == "NTSNDIFS") last_ = request;
    }
    const auto found = last_.sections.find("NTFILDTAY");
    return found == last_.sections.end() ? 0 : static_cast<int>(found->second.size());
  }

  std::string Read(const std::string& name) {
    std::string content;
    (void)platform::DefaultFileSystem().ReadFile(folder_ + name, &content);
    return content;
  }

  calls_test::ConnectedState connection_;
  std::string folder_;
  int calls_ = 0;
  hostsim::FixedWidthRequest last_;
};

TEST_F(FileTransferTest, UploadDownloadAndDeleteRoundTrip) {
  TFileTransfer transfer = Transfer();
  const std::string content = RandomBytes(3000);
  const std::string number = transfer.UploadXMLFile("C:\\docs\\contract.xml", "LCCONT", content);
  EXPECT_EQ(number, "IFS1");
  const HostFile stored = hostsim::HostFiles(Host()).at(number);
  // Only the last part of the local path goes to the host, and backslashes count as separators
  // here too.
  EXPECT_EQ(stored.name, "contract.xml");
  EXPECT_EQ(Base64::Decode(stored.base64), content);
  // They split into 2048 and 1952.
  EXPECT_EQ(PiecesOfLastUpload(), 2);  // 4000 Base64 characters

  std::string downloaded;
  transfer.DownloadFile(number, downloaded);
  EXPECT_EQ(downloaded, content);
  transfer.DownloadFileTo(number, folder_, "sub.xml");
  EXPECT_EQ(Read("sub.xml"), content);

  transfer.DeleteFile(number);
  EXPECT_TRUE(hostsim::HostFiles(Host()).empty());
}

TEST_F(FileTransferTest, PiecesOfTwoThousandFortyEightCharacters) {
  TFileTransfer transfer = Transfer();
  // 1536 bytes encode to exactly 2048 characters, one full piece. 1539 bytes give 2052, so four
  // characters spill into a second piece. An empty file has none.
  for (const auto& [bytes, pieces] : {std::pair{1536, 1}, std::pair{1539, 2}, std::pair{0, 0}}) {
    const std::string number = transfer.UploadXMLFile("a.xml", "LCCONT", RandomBytes(bytes));
    EXPECT_EQ(PiecesOfLastUpload(), pieces) << bytes;
    // FILLEN counts Base64 characters, not file bytes: "2048" for 1536 bytes.
    EXPECT_EQ(last_.sections["NTIFSIDXY"][0]["FILLEN"],
              std::to_string(Base64::Encode(RandomBytes(bytes)).size()));
    // Starts non-empty so that downloading the empty file must really clear it.
    std::string back = "x";
    transfer.DownloadFile(number, back);
    EXPECT_EQ(back, RandomBytes(bytes));
  }
}

TEST_F(FileTransferTest, DeclaredLengthDecidesWhatIsDecoded) {
  TFileTransfer transfer = Transfer();
  // "abcdef" encodes to 8 characters, so a declared 12 means that part of the content did not
  // arrive.
  hostsim::PutHostFile(Host(), "LONG", {"a", Base64::Encode("abcdef"), 12});
  EXPECT_EQ(comm_test::ThrownText([&] {
              std::string content;
              transfer.DownloadFile("LONG", content);
            }),
            "QVMF113");
  // The reverse case: 12 characters arrive but 8 are declared, and the surplus is dropped before
  // decoding.
  hostsim::PutHostFile(Host(), "SHORT", {"a", Base64::Encode("abcdef") + "QUJD", 8});
  std::string content;
  transfer.DownloadFile("SHORT", content);
  EXPECT_EQ(content, "abcdef");
  hostsim::PutHostFile(Host(), "NONE", {"a", "QUJD", 0});
  transfer.DownloadFile("NONE", content);
  EXPECT_EQ(content, "");
}

TEST_F(FileTransferTest, UnsafeNamesAreRefusedBeforeAnyExchange) {
  TFileTransfer transfer = Transfer();
  // The literal is split after \x01 because a following "b" would be read as another hex digit.
  for (const char* name : {"", "../x", "/etc/x", "C:x",
                           "a\x01"
                           "b",
                           "a/../../b"}) {
    EXPECT_EQ(comm_test::ThrownText([&] { transfer.DownloadFileTo("IFS1", folder_, name); }),
              std::string("QVFR041 ;") + name);
  }
  // An upload is judged by the last part of its path: here "..", nothing, and a name with a
  // control character.
  for (const char* path : {"C:\\docs\\..", "docs\\",
                           "a\x01"
                           "b"}) {
    EXPECT_EQ(
        comm_test::ThrownText([&] { transfer.UploadXMLFile(path, "LCCONT", "x"); }).substr(0, 7),
        "QVFR041");
  }
  // Counted over both loops: no refused name or path led to a host call.
  EXPECT_EQ(calls_, 0);
}

TEST_F(FileTransferTest, FailedDownloadsLeaveTheCompleteFile) {
  // Fails only the final step, so the new content has already been received and decoded when the
  // rename is refused.
  class FailingRename : public platform::ForwardingFileSystem {
   public:
    FailingRename() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
    platform::FsStatus RenameFile(std::string_view, std::string_view) override {
      return platform::FsStatus::Error("rename refused");
    }
  } failingRename;
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder_ + "a.xml", "complete").ok());
  hostsim::PutHostFile(Host(), "IFS7", {"a", Base64::Encode("new content"), 16});
  TFileTransfer transfer = Transfer(failingRename);
  // ThrownText returns this text when there was no exception; the test asks for some error without
  // fixing its wording.
  EXPECT_NE(comm_test::ThrownText([&] { transfer.DownloadFileTo("IFS7", folder_, "a.xml"); }),
            "(nothing thrown)");
  EXPECT_EQ(Read("a.xml"), "complete");
  hostsim::PutHostFile(Host(), "IFS8", {"a", "QUJD", 40});  // declared longer than sent
  EXPECT_EQ(comm_test::ThrownText([&] { Transfer().DownloadFileTo("IFS8", folder_, "a.xml"); }),
            "QVMF113");
  EXPECT_EQ(Read("a.xml"), "complete");
  // Only a.xml may remain, so neither failure leaves a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(FileTransferWithoutHostTest, FailedSendDeletesTheReservedUpload) {
  std::vector<std::string> sent;
  TFileTransfer transfer(
      [&](int, const std::string& name, const TIniPlus&, TIniPlus& response) {
        sent.push_back(name);
        // Gives the transfer a reserved number, without which there would be nothing to delete
        // after the failed send.
        if (name == "NTREQSND") response.PutField("NTIFSNBRY", "IFSNBR", "N9", 0);
        if (name == "NTSNDIFS") throw TException("host refused");
      },
      {}, "");
  // The caller must see the error of the send, not one from the clean-up call that follows it.
  EXPECT_EQ(comm_test::ThrownText([&] { transfer.UploadXMLFile("a.xml", "LCCONT", "x"); }),
            "host refused");
  EXPECT_EQ(sent, (std::vector<std::string>{"NTREQSND", "NTSNDIFS", "NTDLTIFS"}));
}

TEST(FileTransferWithoutHostTest, FileTypesFromTheSystemParameter) {
  // No host call is supplied, as file types come from this table alone. Colons split a value into
  // code, filter, a letter and the largest length.
  TFileTransfer transfer({},
                         {{"合同", "LCCONT:Text|*.txt;*.log|All|*.*:S:1024"},
                          {"Other", "OTH:Xml|*.xml:s:9"},
                          {"Short", "SHT"}},
                         "SysData\\localinfo.dat");
  TFileTransfer::Record& contract = transfer.GetFileType("合同");
  EXPECT_EQ(contract["类型名称"], "LCCONT");
  // Patterns from both filter entries are joined and lose their leading "*.", so "*.*" leaves "*".
  EXPECT_EQ(contract["文件后缀"], "txt;log;*");
  EXPECT_EQ(contract["最大长度"], "1024");
  EXPECT_EQ(contract["本地信息文件名"], "SysData\\localinfo.dat");
  // This entry has a lower-case "s" where the first has "S", and it gets no local information
  // file.
  EXPECT_EQ(transfer.GetFileType("Other").count("本地信息文件名"), 0u);
  EXPECT_EQ(transfer.GetFileType("Other")["文件后缀"], "xml");
  // A value with only a code still gives a record, and its missing filter reads as empty.
  EXPECT_EQ(transfer.GetFileType("Short")["文件过滤"], "");
  EXPECT_TRUE(transfer.GetFileType("Unknown").empty());
}

}  // namespace
