// The download-by-notice manager: its names and dispatch, the message entries' input check, the
// two packet copies, and the ZIP archive unpacked into the temporary folder.
#include "sdk/business/documents/down_by_ntf_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "documents_fixture.h"
#include "framework/config/ini_plus_copy.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_local_file.h"
#include "sdk/business/documents/zip_extract.h"
#include "zip_fixture.h"

namespace {

using namespace documents_test;

class DownByNtfMgrTest : public DocumentsFixture {
 protected:
  DownByNtfMgrTest() {
    TLocalFile().SetTempDir(temp_);
    (void)platform::DefaultFileSystem().CreateFolder(temp_);
  }

  std::string Read(const std::string& path) {
    std::string bytes = "<missing>";
    (void)platform::DefaultFileSystem().ReadFile(path, &bytes);
    return bytes;
  }

  std::string temp_ = env_.installation().root() + "Temp/";
  DownByNtfMgr manager_;
};

TEST_F(DownByNtfMgrTest, NamesAreServedExactlyAndOthersRefused) {
  EXPECT_EQ(manager_.FunctionList(), "DownMieByNtf ;DownMieByNtfOld ;DownImgByNtf");
  for (const char* name : {"downmiebyntf", "DownMieByNtf ", "DownImg"}) {
    response_.clear();
    EXPECT_EQ(
        manager_.Execute(name, Packet({{"SDKMIELSTX", {Rec("OPTNBR=1")}}}), response_, error_), -9);
    EXPECT_EQ(error_,
              std::string("Function is not supported by DownByNtfMgr Module. FuncName=") + name);
    EXPECT_TRUE(response_.empty());
  }
  EXPECT_TRUE(com_.Requests().empty());
}

TEST_F(DownByNtfMgrTest, MessageEntriesNeedARecordAndPassOnlyTheFirst) {
  for (const char* name : {"DownMieByNtf", "DownMieByNtfOld"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(manager_.Execute(name, Packet({{"OTHER", {Rec("A=1")}}}), response_, error_), -3);
    EXPECT_EQ(error_, "there is a lack of interface SDKMIELSTX!");
    EXPECT_EQ(manager_.Execute(name, Packet({{"SDKMIELSTX", {}}}), response_, error_), -3);
    EXPECT_EQ(error_, "there is a lack of interface SDKMIELSTX!");
  }
  Define("ISSWXLST");
  com_.On(kComm, "ISSWXLST").Always().Reply("[ISSWXLSTZ1]\r\n");
  for (const char* name : {"DownMieByNtf", "DownMieByNtfOld"}) {
    com_.Reset();
    com_.On(kComm, "ISSWXLST").Reply("[OTHER]\r\nA=1 ;\r\n");
    EXPECT_EQ(
        manager_.Execute(
            name, Packet({{"SDKMIELSTX", {Rec("OPTNBR=FIRST"), Rec("OPTNBR=2"), Rec("OPTNBR=3")}}}),
            response_, error_),
        0);
    ASSERT_EQ(com_.Requests(kComm).size(), 1u);
    EXPECT_EQ(Sent(0).GetProperty("ISSWXLSTX1", 0), Rec("FRMCAL=OU ;EEVNBR=FIRST"));
  }
}

TEST_F(DownByNtfMgrTest, PacketCopiesKeepOnlyTheSourcesRecordsInOrder) {
  TIniPlus host;
  host.PutField("B", "X", "1", 0);
  host.PutField("B", "X", "2", 1);
  host.PutProperty("A", {}, 0);
  QVIniPlus packet = Packet({{"OLD", {Rec("Z=9")}}});
  CopyTIniPlusToPacket(host, packet);
  EXPECT_FALSE(packet.IsSectionExist("OLD"));
  EXPECT_EQ(packet.GetSectionSize("A"), 1);
  EXPECT_TRUE(packet.GetProperty("A", 0).empty());
  EXPECT_EQ(packet.GetField("B", "X", 1), "2");

  TIniPlus back;
  back.PutField("OLD", "Z", "9", 0);
  CopyPacketToTIniPlus(
      Packet({{"B", {Rec("X=1"), Rec("X=2")}}, {"EMPTY", {}}, {"A", {QVProperty()}}}), back);
  EXPECT_EQ(back.ListSectionName(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(back.GetField("B", "X", 1), "2");
  EXPECT_TRUE(back["A"].at(0).empty());
}

TEST_F(DownByNtfMgrTest, ArchivesUnpackIntoTheTemporaryFolderUnderOneName) {
  const std::string archive = temp_ + "two.zip";
  ASSERT_TRUE(WriteZip(archive, {{"first.txt", "one"}, {"second.txt", "two"}}));
  EXPECT_TRUE(documents::ExtractZipArchive(archive, "sub/doc.txt"));
  EXPECT_EQ(Read(temp_ + "sub/doc.txt"), "two");

  ASSERT_TRUE(WriteZip(temp_ + "none.zip", {}));
  EXPECT_TRUE(documents::ExtractZipArchive(temp_ + "none.zip", "nothing.txt"));
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(temp_ + "nothing.txt"));

  EXPECT_FALSE(documents::ExtractZipArchive(temp_ + "missing.zip", "x.txt"));
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(temp_ + "plain.zip", "not a zip").ok());
  EXPECT_FALSE(documents::ExtractZipArchive(temp_ + "plain.zip", "x.txt"));
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(temp_ + "x.txt"));

  // A name that would leave the temporary folder is refused and nothing is written.
  for (const char* name : {"../escaped.txt", "a/../../escaped.txt", "/tmp/escaped.txt",
                           "C:\\escaped.txt", "..\\escaped.txt", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(documents::ExtractZipArchive(archive, name));
  }
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(env_.installation().root() + "escaped.txt"));
}

}  // namespace
