// The download-by-notice manager: its names and dispatch, the message entries' input check, the
// two packet copies, and the ZIP archive unpacked into the temporary folder.
#include "sdk/business/documents/down_by_ntf_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "bombs/peak_memory.h"
#include "documents_fixture.h"
#include "framework/config/ini_plus_copy.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_local_file.h"
#include "sdk/business/documents/zip_extract.h"
#include "zip_fixture.h"

namespace {

using namespace documents_test;

// The tests share a temporary folder below the installation root of the test environment.
// Unpacking takes a name relative to that folder, so the tests look for results under temp_ and,
// for refused names, just outside it.
class DownByNtfMgrTest : public DocumentsFixture {
 protected:
  // TLocalFile must point at the folder before any archive is unpacked, because ExtractZipArchive
  // is given no target folder of its own.
  DownByNtfMgrTest() {
    TLocalFile().SetTempDir(temp_);
    (void)platform::DefaultFileSystem().CreateFolder(temp_);
  }

  std::string Read(const std::string& path) {
    // The marker keeps a file that could not be read apart from one that exists and is empty.
    std::string bytes = "<missing>";
    (void)platform::DefaultFileSystem().ReadFile(path, &bytes);
    return bytes;
  }

  // env_ comes from a base class and is ready before this initialiser runs, and temp_ is ready
  // before the constructor body uses it. The closing slash lets the tests append file names
  // directly.
  std::string temp_ = env_.installation().root() + "Temp/";
  DownByNtfMgr manager_;
};

TEST_F(DownByNtfMgrTest, NamesAreServedExactlyAndOthersRefused) {
  EXPECT_EQ(manager_.FunctionList(), "DownMieByNtf ;DownMieByNtfOld ;DownImgByNtf");
  // A name in another case, one with a trailing blank and a mere prefix are all refused: the match
  // is exact, with no trimming.
  for (const char* name : {"downmiebyntf", "DownMieByNtf ", "DownImg"}) {
    response_.clear();
    // The packet holds a valid SDKMIELSTX record, so the -9 can come from the name alone.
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
    // A missing section and, below, a section without records are refused with the same code and
    // text.
    EXPECT_EQ(manager_.Execute(name, Packet({{"OTHER", {Rec("A=1")}}}), response_, error_), -3);
    EXPECT_EQ(error_, "there is a lack of interface SDKMIELSTX!");
    EXPECT_EQ(manager_.Execute(name, Packet({{"SDKMIELSTX", {}}}), response_, error_), -3);
    EXPECT_EQ(error_, "there is a lack of interface SDKMIELSTX!");
  }
  Define("ISSWXLST");
  com_.On(kComm, "ISSWXLST").Always().Reply("[ISSWXLSTZ1]\r\n");
  for (const char* name : {"DownMieByNtf", "DownMieByNtfOld"}) {
    com_.Reset();
    // The reply lacks ISSWXLSTZ1, so the list names nothing to fetch. The call still succeeds and
    // ends after this one exchange.
    com_.On(kComm, "ISSWXLST").Reply("[OTHER]\r\nA=1 ;\r\n");
    EXPECT_EQ(
        manager_.Execute(
            name, Packet({{"SDKMIELSTX", {Rec("OPTNBR=FIRST"), Rec("OPTNBR=2"), Rec("OPTNBR=3")}}}),
            response_, error_),
        0);
    ASSERT_EQ(com_.Requests(kComm).size(), 1u);
    // OPTNBR of the first record becomes EEVNBR of the list query. The records 2 and 3 cause no
    // exchange and no error.
    EXPECT_EQ(Sent(0).GetProperty("ISSWXLSTX1", 0), Rec("FRMCAL=OU ;EEVNBR=FIRST"));
  }
}

TEST_F(DownByNtfMgrTest, PacketCopiesKeepOnlyTheSourcesRecordsInOrder) {
  TIniPlus host;
  host.PutField("B", "X", "1", 0);
  host.PutField("B", "X", "2", 1);
  // A record without fields is still a record. It has to survive the copy, or the section's size
  // and the indexes of later records would change.
  host.PutProperty("A", {}, 0);
  QVIniPlus packet = Packet({{"OLD", {Rec("Z=9")}}});
  // The target is replaced, not merged into: OLD is gone afterwards.
  CopyTIniPlusToPacket(host, packet);
  EXPECT_FALSE(packet.IsSectionExist("OLD"));
  EXPECT_EQ(packet.GetSectionSize("A"), 1);
  EXPECT_TRUE(packet.GetProperty("A", 0).empty());
  EXPECT_EQ(packet.GetField("B", "X", 1), "2");

  TIniPlus back;
  back.PutField("OLD", "Z", "9", 0);
  CopyPacketToTIniPlus(
      Packet({{"B", {Rec("X=1"), Rec("X=2")}}, {"EMPTY", {}}, {"A", {QVProperty()}}}), back);
  // EMPTY has no records and leaves no section in a TIniPlus, whereas A is kept because it has one
  // record, though an empty one.
  EXPECT_EQ(back.ListSectionName(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(back.GetField("B", "X", 1), "2");
  EXPECT_TRUE(back["A"].at(0).empty());
}

TEST_F(DownByNtfMgrTest, ArchivesUnpackIntoTheTemporaryFolderUnderOneName) {
  using documents::ZipExtract;
  constexpr uint64_t kBound = 1 << 20;
  const std::string archive = temp_ + "two.zip";
  ASSERT_TRUE(WriteZip(archive, {{"first.txt", "one"}, {"second.txt", "two"}}));
  // Every entry is written to the requested name, whatever it is called in the archive, so the
  // last one wins and the file holds "two". The folder sub did not exist before the call.
  EXPECT_EQ(documents::ExtractZipArchive(archive, "sub/doc.txt", kBound), ZipExtract::kUnpacked);
  EXPECT_EQ(Read(temp_ + "sub/doc.txt"), "two");

  ASSERT_TRUE(WriteZip(temp_ + "none.zip", {}));
  // An archive without entries counts as unpacked but creates no file, so kUnpacked alone does not
  // prove that the target exists.
  EXPECT_EQ(documents::ExtractZipArchive(temp_ + "none.zip", "nothing.txt", kBound),
            ZipExtract::kUnpacked);
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(temp_ + "nothing.txt"));

  EXPECT_EQ(documents::ExtractZipArchive(temp_ + "missing.zip", "x.txt", kBound),
            ZipExtract::kUnreadable);
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(temp_ + "plain.zip", "not a zip").ok());
  // A file that is no archive gives the same result as a missing one.
  EXPECT_EQ(documents::ExtractZipArchive(temp_ + "plain.zip", "x.txt", kBound),
            ZipExtract::kUnreadable);
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(temp_ + "x.txt"));

  // A name that would leave the temporary folder is refused and nothing is written.
  for (const char* name : {"../escaped.txt", "a/../../escaped.txt", "/tmp/escaped.txt",
                           "C:\\escaped.txt", "..\\escaped.txt", ""}) {
    SCOPED_TRACE(name);
    // The archive itself is valid, so each refusal is due to the name. "a/../../escaped.txt" goes
    // one level down and two up and so ends above the folder; a check of the first path element
    // alone would miss it.
    EXPECT_EQ(documents::ExtractZipArchive(archive, name, kBound), ZipExtract::kUnreadable);
  }
  // This is the place "../escaped.txt" would reach from Temp/.
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(env_.installation().root() + "escaped.txt"));
}

TEST_F(DownByNtfMgrTest, ArchivesThatUnpackBeyondTheBoundAreRefusedBeforeUnpacking) {
  using documents::ZipExtract;
  // The bound is inclusive and applies to the sum of all entries: 100 bytes pass and 101 do not,
  // and 60 + 60 = 120 is refused although each entry fits and both would go to the same file.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    uint64_t bound;
    ZipExtract expected;
  } cases[] = {
      {"one entry at the bound", {{"a", std::string(100, 'a')}}, 100, ZipExtract::kUnpacked},
      {"one entry past it", {{"a", std::string(101, 'a')}}, 100, ZipExtract::kTooLarge},
      {"entries that pass it together",
       {{"a", std::string(60, 'a')}, {"b", std::string(60, 'b')}},
       100,
       ZipExtract::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteZip(temp_ + "case.zip", c.entries));
    EXPECT_EQ(documents::ExtractZipArchive(temp_ + "case.zip", "case.txt", c.bound), c.expected);
    // A refused archive must leave no partial file. The deletion after this check keeps one case's
    // file from being taken for the next one's.
    EXPECT_EQ(platform::DefaultFileSystem().Exists(temp_ + "case.txt"),
              c.expected == ZipExtract::kUnpacked);
    (void)platform::DefaultFileSystem().DeleteFile(temp_ + "case.txt");
  }

  // A megabyte that inflates to a gigabyte: refused from its stated size, nothing inflated.
  ASSERT_TRUE(WriteZipOfZeros(temp_ + "bomb.zip", "bomb.rtf", 1ull << 30));
  // Measuring starts after the archive has been written, so the memory used to build it is not
  // counted.
  const bombs::PeakGrowth peak;
  EXPECT_EQ(documents::ExtractZipArchive(temp_ + "bomb.zip", "bomb.rtf",
                                         documents::MessageArchiveMaxBytes()),
            ZipExtract::kTooLarge);
  // The limit of 64 MiB is a sixteenth of the gigabyte the entry states, so inflating it in memory
  // would break the check clearly.
  EXPECT_LT(peak.Growth(), 64u << 20);
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(temp_ + "bomb.rtf"));
}

}  // namespace
