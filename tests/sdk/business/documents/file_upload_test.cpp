// SDKQVBFLUPD against the QVCom double: the chain of QVBFLUPD calls for files around the piece,
// call and window sizes, the file name sent, the key handed back, and every failure's text.
#include "sdk/business/documents/file_upload.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "framework/types/base64.h"

namespace {

using namespace documents_test;

// Fixture for the uploads: the constructor scripts a bank reply, WriteFile makes the input, Upload
// runs the function, and Calls reads back what reached the double. response_ and error_ outlive a
// call, so tests that upload twice clear what they need to.
class FileUploadTest : public DocumentsFixture {
 protected:
  FileUploadTest() {
    (void)platform::DefaultFileSystem().CreateFolder(folder_);
    // PARNUM=99 is a decoy: the next call must carry the uploader's own count. OWN=x has to travel
    // back unchanged, CLTDALCOD has to vanish from the response, and DONE has to stay in it.
    com_.On(kComm, "QVBFLUPD")
        .Always()
        .Reply(
            "[QVBFLUPDY]\r\nFILKEY=K1 ;OWN=x ;PARNUM=99 ;\r\n[CLTDALCOD]\r\nDALCOD=N ;\r\n"
            "[DONE]\r\nA=1 ;\r\n");
  }

  // A file of n bytes whose content follows the byte values, so a misplaced window shows.
  std::string WriteFile(const std::string& name, size_t n) {
    std::string bytes(n, '\0');
    // i * 7 alone repeats every 256 bytes, and 3072, 1075200 and 6291456 are all multiples of 256,
    // so a window read at the wrong offset would look right. The i / 251 term breaks that repeat.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // yields a value.
    EXPECT_TRUE(platform::DefaultFileSystem().WriteFile(folder_ + name, bytes).ok());
    contents_ = bytes;
    return folder_ + name;
  }

  int Upload(const std::string& path) {
    return accounts_.Execute("SDKQVBFLUPD", Packet({{"DCFILNAMY", {Rec("FILNAM=" + path)}}}),
                             response_, error_);
  }

  struct Call {
    size_t pieces;
    std::string length, end, number;
  };
  // The calls sent, and the Base64 text of all their pieces joined.
  std::vector<Call> Calls(std::string* joined = nullptr) const {
    std::vector<Call> calls;
    for (size_t i = 0; i < com_.Requests(kComm).size(); ++i) {
      const QVIniPlus sent = Sent(i);
      calls.push_back({static_cast<size_t>(sent.GetSectionSize("$IMGDTA$")),
                       sent.GetField("$IMGCTL$", "YDOCLEN", 0),
                       sent.GetField("QVBFLUPDY", "ENDFLG", 0),
                       sent.GetField("QVBFLUPDY", "PARNUM", 0)});
      // Without a target string the pieces are counted but neither joined nor checked against the
      // size limit.
      if (joined == nullptr) continue;
      for (int j = 0; j < sent.GetSectionSize("$IMGDTA$"); ++j) {
        const QVString piece = sent.GetField("$IMGDTA$", "YDOCDTA", j);
        EXPECT_LE(piece.size(), documents::kUploadPieceChars);
        *joined += piece;
      }
    }
    return calls;
  }

  // Built from the base fixture's env_ before the constructor body runs, which creates this
  // folder. The trailing slash lets file names be appended directly.
  std::string folder_ = env_.installation().root() + "upload/";
  std::string contents_;
};

TEST_F(FileUploadTest, ASmallFileGoesInOneCallAndTheKeyComesBack) {
  // One, two and three bytes all encode to four characters, with two, one and no padding signs, so
  // YDOCLEN is "4" each time: it counts Base64 text, not file bytes.
  for (size_t n : {1u, 2u, 3u}) {
    SCOPED_TRACE(n);
    com_.Reset();
    com_.On(kComm, "QVBFLUPD").Reply("[QVBFLUPDY]\r\nFILKEY=K7 ;\r\n[CLTDALCOD]\r\nA=1 ;\r\n");
    response_.clear();
    // A successful upload must leave the caller's error text alone, hence the marker.
    error_ = "kept";
    ASSERT_EQ(Upload(WriteFile("small.bin", n)), 0) << error_;
    EXPECT_EQ(error_, "kept");
    ASSERT_EQ(com_.Requests(kComm).size(), 1u);
    EXPECT_EQ(Mode(0), 2308);
    const QVIniPlus sent = Sent(0);
    EXPECT_EQ(sent.GetSectionNames().size(), 3u);
    EXPECT_EQ(sent.GetProperty("QVBFLUPDY", 0), Rec("FILTYP=small%2Ebin ;PARNUM=1 ;ENDFLG=Y"));
    EXPECT_EQ(sent.GetField("$IMGCTL$", "YDOCLEN", 0), "4");
    EXPECT_EQ(sent.GetField("$IMGDTA$", "YDOCDTA", 0), Base64::Encode(contents_));
    // Comparing the whole packet shows that the key moved into DCFILNAMY and that neither bank
    // section was left behind.
    EXPECT_EQ(response_.ToString(), Packet({{"DCFILNAMY", {Rec("FILKEY=K7")}}}).ToString());
  }
}

TEST_F(FileUploadTest, CallsFollowThePieceCallAndWindowLimits) {
  struct Case {
    size_t size;
    std::vector<Call> calls;
  };
  // The number stays blank because one value stands for several places in a row; the check below
  // takes the expected number from the index.
  const Call full{350, "1433600", "N", ""};
  // A piece holds 3072 bytes or 4096 characters, a call 350 pieces or 1075200 bytes, a window
  // 6291456 bytes. Five full calls cover 5376000 bytes of a window, leaving 915456, which is 298
  // pieces. One byte more does not top up the sixth call: it opens a new window and a seventh
  // call.
  const std::vector<Case> cases = {
      {10, {{1, "16", "Y", "1"}}},
      {3073, {{2, "4100", "Y", "1"}}},
      {1075200, {{350, "1433600", "Y", "1"}}},
      {1075201, {{350, "1433600", "N", "1"}, {1, "4", "Y", "2"}}},
      {6291456, {full, full, full, full, full, {298, "1220608", "Y", "6"}}},
      {6291457, {full, full, full, full, full, {298, "1220608", "N", "6"}, {1, "4", "Y", "7"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    com_.Reset();
    com_.On(kComm, "QVBFLUPD").Always().Reply("[QVBFLUPDY]\r\nFILKEY=K1 ;OWN=x ;\r\n");
    ASSERT_EQ(Upload(WriteFile("sized.bin", c.size)), 0) << error_;
    std::string joined;
    const std::vector<Call> calls = Calls(&joined);
    ASSERT_EQ(calls.size(), c.calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(calls[i].pieces, c.calls[i].pieces);
      EXPECT_EQ(calls[i].length, c.calls[i].length);
      EXPECT_EQ(calls[i].end, c.calls[i].end);
      EXPECT_EQ(calls[i].number, std::to_string(i + 1));
    }
    // Pieces can be encoded separately and still join to the encoding of the whole file, since
    // 3072, 1075200 and 6291456 all divide by 3 and so padding can occur just at the end.
    EXPECT_EQ(joined, Base64::Encode(contents_));
    EXPECT_EQ(response_.GetField("DCFILNAMY", "FILKEY", 0), "K1");
  }
}

TEST_F(FileUploadTest, EveryLaterCallSendsTheBanksRecordBackAndAnUploadStartsAtOne) {
  const std::string path = WriteFile("chain.bin", 1075201);
  ASSERT_EQ(Upload(path), 0) << error_;
  // The bank's record returns with PARNUM 99 overwritten by 2 and with the end flag and file name
  // set again.
  EXPECT_EQ(Sent(1).GetProperty("QVBFLUPDY", 0),
            Rec("FILKEY=K1 ;OWN=x ;PARNUM=2 ;ENDFLG=Y ;FILTYP=chain%2Ebin"));
  EXPECT_FALSE(response_.IsSectionExist("QVBFLUPDY"));
  EXPECT_FALSE(response_.IsSectionExist("CLTDALCOD"));
  EXPECT_EQ(response_.GetField("DONE", "A", 0), "1");
  ASSERT_EQ(Upload(path), 0) << error_;
  // The first upload took requests 0 and 1, so request 2 opens the second one.
  EXPECT_EQ(Sent(2).GetField("QVBFLUPDY", "PARNUM", 0), "1");

  com_.Reset();
  // A reply without QVBFLUPDY still counts as success and gives a DCFILNAMY section with an empty
  // key.
  com_.On(kComm, "QVBFLUPD").Reply("[OTHER]\r\nA=1 ;\r\n");
  response_.clear();
  ASSERT_EQ(Upload(WriteFile("nokey.bin", 5)), 0) << error_;
  EXPECT_TRUE(response_.IsSectionExist("DCFILNAMY"));
  EXPECT_EQ(response_.GetField("DCFILNAMY", "FILKEY", 0), "");
}

TEST_F(FileUploadTest, TheFileNameTravelsAsUrlEncodedUtf8) {
  const std::string name = Cp936(u8"报表") + " 1.pdf";
  ASSERT_EQ(Upload(WriteFile(name, 5)), 0) << error_;
  // The name is CP936 on disk, two bytes a character, and is sent as three UTF-8 bytes each; the
  // blank becomes "+" and the dot "%2E".
  EXPECT_EQ(Sent(0).GetField("QVBFLUPDY", "FILTYP", 0), "%E6%8A%A5%E8%A1%A8+1%2Epdf");
}

TEST_F(FileUploadTest, FailuresGiveTheirIdsAndNoKey) {
  EXPECT_EQ(accounts_.Execute("SDKQVBFLUPD", Packet({{"OTHER", {}}}), response_, error_), -3);
  EXPECT_EQ(error_, "there is a lack of interface DCFILNAMY!");
  EXPECT_EQ(accounts_.Execute("SDKQVBFLUPD", Packet({{"DCFILNAMY", {}}}), response_, error_), -2);
  EXPECT_EQ(error_, "SDKUPD01 " + Cp936(u8"文件不存在,请检查!"));
  EXPECT_EQ(Upload(folder_ + "missing.bin"), -2);
  EXPECT_EQ(error_, "SDKUPD01 " + folder_ + "missing.bin" + Cp936(u8"文件不存在,请检查!"));
  // A folder gets past the existence check, as SDKUPD02 shows, and the error number closes the
  // text.
  EXPECT_EQ(Upload(folder_), -2);
  EXPECT_EQ(error_, "SDKUPD02" + folder_ + Cp936(u8"文件不存在.") + std::to_string(EISDIR));
  const std::string empty = WriteFile("empty.bin", 0);
  EXPECT_EQ(Upload(empty), -2);
  EXPECT_EQ(error_, "SDKUPD03" + empty + Cp936(u8"创建映射句柄失败.") + std::to_string(EINVAL));
  EXPECT_TRUE(com_.Requests(kComm).empty());

  com_.Reset();
  com_.On(kComm, "QVBFLUPD").Reply("[QVBFLUPDY]\r\nFILKEY=K1 ;\r\n");
  com_.On(kComm, "QVBFLUPD").Reply("[QVBFLUPDY]\r\nFILKEY=K1 ;\r\n[KEPT]\r\nA=2 ;\r\n");
  com_.On(kComm, "QVBFLUPD").Fail("line dropped");
  // Two full calls and one byte make three calls, the last of which fails. The second reply's KEPT
  // section stays in the response, but no key is handed out.
  EXPECT_EQ(Upload(WriteFile("three.bin", 2 * 1075200 + 1)), -2);
  EXPECT_EQ(error_, "SDKUPD05 line dropped");
  EXPECT_EQ(com_.Requests(kComm).size(), 3u);
  EXPECT_FALSE(response_.IsSectionExist("DCFILNAMY"));
  EXPECT_FALSE(response_.IsSectionExist("QVBFLUPDY"));
  EXPECT_EQ(response_.GetField("KEPT", "A", 0), "2");
}

// A file system whose stretch reads fail from the second window on.
class FailingSecondWindow : public platform::ForwardingFileSystem {
 public:
  FailingSecondWindow() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  platform::FsStatus ReadFileRange(std::string_view path, uint64_t offset, size_t length,
                                   std::string* contents) override {
    // Offset 0 is served from the real file, so the first window succeeds and the failure falls
    // between two windows.
    if (offset > 0) return platform::ErrnoStatus("cannot read", path, EIO);
    return ForwardingFileSystem::ReadFileRange(path, offset, length, contents);
  }
};

TEST_F(FileUploadTest, AWindowThatCannotBeReadEndsTheUpload) {
  FailingSecondWindow fs;
  const std::string path = WriteFile("windows.bin", 6291457);
  QVIniPlus request;
  EXPECT_FALSE(documents::UploadFileInSegments(request, response_, path, error_, fs));
  EXPECT_EQ(error_, "SDKUPD04" + path + Cp936(u8"映射失败.") + std::to_string(EIO));
  // The first window's six calls went out before the second was read, so a late read error cannot
  // take them back; it can just withhold the key.
  EXPECT_EQ(com_.Requests(kComm).size(), 6u);
  EXPECT_FALSE(response_.IsSectionExist("DCFILNAMY"));
}

}  // namespace
