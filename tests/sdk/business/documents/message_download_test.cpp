// DownMieByNtf and DownMieByNtfOld against the QVCom double: the notice list, the detail and text
// transactions of each kind, the roads a message's document takes (text lines, the archive in
// the detail reply), the answer in summary and piece records, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bombs/peak_memory.h"
#include "documents_fixture.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_local_file.h"
#include "framework/types/base64.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"
#include "sdk/business/documents/zip_extract.h"
#include "zip_fixture.h"

namespace {

using namespace documents_test;

// Fixture for both forms of the message download. Notices scripts the list, Detail builds the
// reply for one message, Run makes the call, and Document and TempFiles look at what came out of
// it and what was left on disk.
class MessageDownloadTest : public DocumentsFixture {
 protected:
  MessageDownloadTest() {
    TLocalFile().SetTempDir(temp_);
    (void)platform::DefaultFileSystem().CreateFolder(temp_);
    Define("ISSWXLST");
  }

  int Run(const char* function = "DownMieByNtf") {
    return manager_.Execute(function, Packet({{"SDKMIELSTX", {Rec("OPTNBR=OPT1")}}}), response_,
                            error_);
  }

  // Scripts a single list reply, so a test that runs the function again has to call this again.
  void Notices(const std::vector<std::string>& records) {
    std::string text = "[ISSWXLSTZ1]\r\n";
    for (const std::string& record : records) text += record + " ;\r\n";
    com_.On(kComm, "ISSWXLST").Reply(text);
  }

  // A detail reply: the Z1 record, then the control and data records of the archive.
  static TIniPlus Detail(const std::string& section, const TIniPlus::Record& first,
                         const std::vector<std::string>& lengths = {},
                         const std::vector<std::string>& segments = {}) {
    // Each length becomes a $FTPCTL$ record and each segment a $FTPDTA$ record. With empty vectors
    // neither section is put, which is a reply without an archive.
    TIniPlus reply;
    reply.PutProperty(section, first, 0);
    for (size_t i = 0; i < lengths.size(); ++i) {
      reply.PutField("$FTPCTL$", "DOCLEN", lengths[i], static_cast<int>(i));
    }
    for (size_t i = 0; i < segments.size(); ++i) {
      reply.PutField("$FTPDTA$", "DOCDTA", segments[i], static_cast<int>(i));
    }
    return reply;
  }

  TIniPlus SentHost(size_t i) const {
    TIniPlus packet;
    packet.LoadStream(com_.Requests(kComm).at(i).text, false);
    return packet;
  }

  // The document of a message: its pieces joined and decoded.
  std::string Document(const std::string& number) const {
    std::string text;
    for (int i = 0; i < response_.GetSectionSize("SDKNTMIE2Y"); ++i) {
      // Pieces of several messages share one section, so they are picked by number and joined as
      // they stand, then decoded in one go.
      if (response_.GetField("SDKNTMIE2Y", "MIENBR", i) == number) {
        text += response_.GetField("SDKNTMIE2Y", "MIEDTA", i);
      }
    }
    return Base64::Decode(text);
  }

  std::vector<platform::FolderEntry> TempFiles() {
    std::vector<platform::FolderEntry> entries;
    (void)platform::DefaultFileSystem().ListFolder(temp_, &entries);
    return entries;
  }

  std::string temp_ = env_.installation().root() + "Temp/";
  DownByNtfMgr manager_;
};

TEST_F(MessageDownloadTest, EachKindTakesItsRoadAndIsAnsweredInSummaryAndPieces) {
  // The "X" notice sits between the two known kinds and must cause neither a call nor a record.
  Notices({"SWXFLG=E ;EEVNBR=A1 ;SQNNBR=07", "SWXFLG=X ;SWMNBR=S0", "SWXFLG=I ;SWMNBR=M5"});
  com_.On(kComm, "ISSWERTV")
      .Reply(Detail("ISSWERTVZ1",
                    {{"TRSREF", "T1"},
                     {"SWMTYP", "103"},
                     {"SWMNBR", "SW1"},
                     {"SQNNBR", "07"},
                     {"EVENBR", "EV"},
                     {"SNDSWF", "SND"},
                     {"RCVSWF", "RCV"},
                     {"FLD020", "F20"},
                     {"FLD021", "F21"},
                     {"SWMCTG", "D"},
                     {"NEWFLG", "Y"}},
                    {"1", "2"}));
  // Z2 wins when both sections are present. Each text loses its last character and is then padded
  // on the left or cut to its length: "abcd" at 5 gives "  abc", "xyzzy" at 3 gives "xyz".
  com_.On(kComm, "SWSDLSIT")
      .Reply(
          "[SWSDLSITZ1]\r\nBUFLEN=3 ;SWFTXT=wrong ;\r\n[SWSDLSITZ2]\r\nBUFLEN=5 ;SWFTXT=abcd ;"
          "\r\nBUFLEN=3 ;SWFTXT=xyzzy ;\r\n");
  com_.On(kComm, "ISSWIRTV")
      .Reply(Detail("ISSWIRTVZ1", {{"TRSREF", "T2"}, {"SWMNBR", "SW2"}, {"SWMCTG", "T"}}));
  com_.On(kComm, "SWLSISWF")
      .Reply(
          "[SWLSISWFZ1]\r\nRECLEN=3 ;SWFTXT=wrong ;\r\n[SWLSISWFZ2]\r\nRECLEN=4 ;"
          "SWFTXT=line ;\r\n");
  // Old records under the same section name must be replaced; appending would give four instead of
  // two.
  response_ = Packet({{"SDKNTMIE1Y", {Rec("OLD=1"), Rec("OLD=2")}}});
  ASSERT_EQ(Run(), 0) << error_;
  EXPECT_EQ(error_, "");
  ASSERT_EQ(Codes(),
            (std::vector<std::string>{"ISSWXLST", "ISSWERTV", "SWSDLSIT", "ISSWIRTV", "SWLSISWF"}));
  EXPECT_EQ(Mode(0), 2002);
  EXPECT_EQ(Mode(1), 2002);
  EXPECT_EQ(Mode(2), 2011);
  EXPECT_EQ(Mode(3), 2002);
  EXPECT_EQ(Mode(4), 2011);
  EXPECT_EQ(Sent(0).GetProperty("ISSWXLSTX1", 0), Rec("FRMCAL=OU ;EEVNBR=OPT1"));
  EXPECT_EQ(SentHost(1)["ISSWERTVX1"].at(0),
            (TIniPlus::Record{{"FRMCAL", "OU"}, {"EEVNBR", "A1"}, {"SQNNBR", "07"}}));
  // The text of an "E" message is asked for by the number in the detail reply, SW1, not by the
  // notice's A1.
  EXPECT_EQ(Sent(2).GetProperty("SWSDLSITX1", 0), Rec("SWFFRM=SYIS ;FRMNBR=SW1"));
  EXPECT_EQ(SentHost(3)["ISSWIRTVX1"].at(0),
            (TIniPlus::Record{{"FRMCAL", "OU"}, {"SWMNBR", "M5"}}));
  // The "I" road differs: it asks with the notice's M5 although the detail reply named SW2.
  EXPECT_EQ(Sent(4).GetProperty("SWLSISWFX1", 0), Rec("FRMCAL=OU ;SWFNBR=M5 ;RAWFLG=Y ;PRTFLG=Y"));

  ASSERT_EQ(response_.GetSectionSize("SDKNTMIE1Y"), 2);
  // The summary renames the detail's fields: TRSREF becomes OPTNBR, SWMTYP MIETYP, SWMNBR MIENBR
  // and SQNNBR MIESQR. MIESTA is S for this "E" message and R for the "I" one below.
  EXPECT_EQ(response_.GetProperty("SDKNTMIE1Y", 0),
            Rec("MIESTA=S ;OPTNBR=T1 ;MIETYP=103 ;MIENBR=SW1 ;MIESQR=07 ;EVENBR=EV ;"
                "SNDSWF=SND ;RCVSWF=RCV ;FLD020=F20 ;FLD021=F21 ;SDFLAG=D ;DTATYP=D"));
  QVProperty internal = response_.GetProperty("SDKNTMIE1Y", 1);
  EXPECT_EQ(internal["MIESTA"], "R");
  EXPECT_EQ(internal["SDFLAG"], "S");
  EXPECT_EQ(internal["DTATYP"], "T");
  EXPECT_EQ(Document("SW1"), "  abcxyz");
  // "line" at length 4 drops the "e" and gains one blank in front.
  EXPECT_EQ(Document("SW2"), " lin");
  EXPECT_EQ(response_.GetProperty("SDKNTMIE2Y", 0),
            Rec("MIENBR=SW1 ;SEQNBR=1 ;MIEDTA=" + Base64::Encode("  abcxyz")));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(MessageDownloadTest, TheArchiveInTheDetailReplyGivesTheDocument) {
  const std::string zip = ZipBytes(temp_ + "scratch.zip", {{"inner.rtf", "THE DOCUMENT"}});
  ASSERT_FALSE(zip.empty());
  // The archive must fit one segment, because the cases below count on size / 2048 + 1 being 1.
  ASSERT_LT(zip.size(), 2048u);
  const std::string segment = Base64::Encode(zip);
  struct Case {
    std::string category, firstLength, secondLength;
    std::vector<std::string> segments;
    bool answered;
  };
  const std::string junk = Base64::Encode(std::string(2048, 'j'));
  const std::string size = std::to_string(zip.size());
  // Category T takes the document at the first segment, D the one behind it. With a first length
  // of 4095 that is 4095 / 2048 + 1 = 2 segments to skip, with 4096 it is 3. In the last case the
  // second document needs 2048 / 2048 + 1 = 2 segments and just one is there.
  const Case cases[] = {
      {"T", size, "5", {segment, junk}, true},
      {"T", "2048", "5", {segment}, false},  // a document takes length / 2048 + 1 segments
      {"D", "4095", size, {junk, junk, segment, junk}, true},
      {"D", "4096", size, {junk, junk, junk, segment, junk}, true},
      {"D", "4096", "2048", {junk, junk, junk, segment}, false},
  };
  for (const char* function : {"DownMieByNtf", "DownMieByNtfOld"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(function) + " " + c.category + c.firstLength);
      com_.Reset();
      response_.clear();
      Notices({"SWXFLG=E ;EEVNBR=A1 ;SQNNBR=07"});
      com_.On(kComm, "ISSWERTV")
          .Reply(Detail("ISSWERTVZ1", {{"SWMNBR", "SW1"}, {"SWMCTG", c.category}},
                        {c.firstLength, c.secondLength}, c.segments));
      ASSERT_EQ(Run(function), 0) << error_;
      // The detail reply already holds the archive, so no text transaction follows.
      EXPECT_EQ(Codes(), (std::vector<std::string>{"ISSWXLST", "ISSWERTV"}));
      if (c.answered) {
        EXPECT_EQ(Document("SW1"), "THE DOCUMENT");
        EXPECT_EQ(response_.GetField("SDKNTMIE1Y", "DTATYP", 0), c.category == "D" ? "D" : "T");
      } else {
        // Too few segments is not a failure: the call returns 0 and the message is left out.
        EXPECT_TRUE(response_.empty());
      }
      EXPECT_TRUE(TempFiles().empty());
    }
  }
}

TEST_F(MessageDownloadTest, MessagesWithoutADocumentRoadAreLeftOut) {
  for (const char* function : {"DownMieByNtf", "DownMieByNtfOld"}) {
    SCOPED_TRACE(function);
    com_.Reset();
    // The first message gets its detail reply, but three control records and no NEWFLG lead to no
    // document. The lower-case "e" matches no kind, so nothing is sent for it.
    Notices({"SWXFLG=E ;EEVNBR=A ;SQNNBR=1", "SWXFLG=e ;SWMNBR=M"});
    com_.On(kComm, "ISSWERTV")
        .Reply(Detail("ISSWERTVZ1", {{"SWMNBR", "SW1"}}, {"1", "2", "3"}, {"QQ==", "QQ=="}));
    ASSERT_EQ(Run(function), 0);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"ISSWXLST", "ISSWERTV"}));
    EXPECT_TRUE(response_.empty());
  }
}

TEST_F(MessageDownloadTest, TheEarlierFormTakesTheArchiveWhateverNewflgSays) {
  const std::string zip = ZipBytes(temp_ + "scratch.zip", {{"inner.txt", "ARCHIVED"}});
  const TIniPlus withArchive =
      Detail("ISSWERTVZ1", {{"SWMNBR", "SW1"}, {"NEWFLG", "Y"}}, {std::to_string(zip.size()), "1"},
             {Base64::Encode(zip), "QQ=="});
  // The second message has NEWFLG "Y" but no archive. The earlier form leaves it out without
  // sending SWSDLSIT, hence three calls and one summary record.
  Notices({"SWXFLG=E ;EEVNBR=A ;SQNNBR=1", "SWXFLG=E ;EEVNBR=B ;SQNNBR=2"});
  com_.On(kComm, "ISSWERTV")
      .Reply(withArchive)
      .Reply(Detail("ISSWERTVZ1", {{"SWMNBR", "SW2"}, {"NEWFLG", "Y"}}));
  ASSERT_EQ(Run("DownMieByNtfOld"), 0) << error_;
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ISSWXLST", "ISSWERTV", "ISSWERTV"}));
  EXPECT_EQ(response_.GetSectionSize("SDKNTMIE1Y"), 1);
  EXPECT_EQ(Document("SW1"), "ARCHIVED");

  // The newer form sends SWSDLSIT for NEWFLG "Y", also with two control records.
  com_.Reset();
  response_.clear();
  Notices({"SWXFLG=E ;EEVNBR=A ;SQNNBR=1"});
  com_.On(kComm, "ISSWERTV").Reply(withArchive);
  // With no Z2 section in the reply the text comes from Z1, which the first test shows being
  // passed over when both exist.
  com_.On(kComm, "SWSDLSIT").Reply("[SWSDLSITZ1]\r\nBUFLEN=4 ;SWFTXT=text ;\r\n");
  ASSERT_EQ(Run("DownMieByNtf"), 0) << error_;
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ISSWXLST", "ISSWERTV", "SWSDLSIT"}));
  EXPECT_EQ(Document("SW1"), " tex");
}

TEST_F(MessageDownloadTest, DocumentsAreCutIntoPiecesOf5000Characters) {
  struct Case {
    int bytes;  // Base64 text of 4 / 3 as many characters
    std::vector<size_t> pieces;
  };
  // The number of pieces is characters / 5000 + 1, so an exact multiple ends with an empty piece:
  // 3750 bytes are 5000 characters and two pieces, 3753 are 5004 and leave 4 for the second. An
  // empty document still has one piece.
  for (const Case& c :
       {Case{0, {0}}, Case{3750, {5000, 0}}, Case{3753, {5000, 4}}, Case{7500, {5000, 5000, 0}}}) {
    SCOPED_TRACE(c.bytes);
    com_.Reset();
    response_.clear();
    Notices({"SWXFLG=I ;SWMNBR=M5"});
    com_.On(kComm, "ISSWIRTV").Reply(Detail("ISSWIRTVZ1", {{"SWMNBR", "SW2"}}));
    com_.On(kComm, "SWLSISWF")
        .Reply("[SWLSISWFZ2]\r\nRECLEN=" + std::to_string(c.bytes) + " ;SWFTXT= ;\r\n");
    ASSERT_EQ(Run(), 0) << error_;
    ASSERT_EQ(response_.GetSectionSize("SDKNTMIE2Y"), static_cast<int>(c.pieces.size()));
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(response_.GetField("SDKNTMIE2Y", "SEQNBR", static_cast<int>(i)),
                std::to_string(i + 1));
      EXPECT_EQ(response_.GetField("SDKNTMIE2Y", "MIEDTA", static_cast<int>(i)).size(),
                c.pieces[i]);
    }
    EXPECT_EQ(Document("SW2"), std::string(static_cast<size_t>(c.bytes), ' '));
  }
}

TEST_F(MessageDownloadTest, FailuresEndTheCallAndLeaveTheResponse) {
  com_.On(kComm, "ISSWXLST").Fail("list down");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(error_, "list down");

  for (const char* function : {"DownMieByNtf", "DownMieByNtfOld"}) {
    SCOPED_TRACE(function);
    com_.Reset();
    response_ = Packet({{"KEPT", {Rec("A=1")}}});
    // Two messages succeed before the third one's detail fails. KEPT alone remaining shows that
    // finished messages are not handed over when a later one fails.
    Notices({"SWXFLG=I ;SWMNBR=M1", "SWXFLG=I ;SWMNBR=M2", "SWXFLG=I ;SWMNBR=M3"});
    com_.On(kComm, "ISSWIRTV")
        .Reply(Detail("ISSWIRTVZ1", {{"SWMNBR", "SW1"}}))
        .Reply(Detail("ISSWIRTVZ1", {{"SWMNBR", "SW2"}}))
        .Fail("detail down");
    com_.On(kComm, "SWLSISWF").Always().Reply("[SWLSISWFZ2]\r\nRECLEN=1 ;SWFTXT=ab ;\r\n");
    EXPECT_EQ(Run(function), -1);
    EXPECT_EQ(error_, "detail down");
    EXPECT_EQ(response_.GetSectionNames().size(), 1u);

    com_.Reset();
    Notices({"SWXFLG=I ;SWMNBR=M1", "SWXFLG=I ;SWMNBR=M2"});
    com_.On(kComm, "ISSWIRTV").Always().Reply(Detail("ISSWIRTVZ1", {{"SWMNBR", "SW1"}}));
    // Here the failure comes one step later, in the text of the second message; the first text
    // reply has a section without records and does not end the call.
    com_.On(kComm, "SWLSISWF").Reply("[SWLSISWFZ2]\r\n").Fail("text down");
    EXPECT_EQ(Run(function), -1);
    EXPECT_EQ(error_, "text down");
    EXPECT_EQ(response_.GetSectionNames().size(), 1u);
  }
}

TEST_F(MessageDownloadTest, AKeyThatWouldLeaveTheTemporaryFolderWritesNoFile) {
  // From Temp/ this number would lead to the installation root, which is where the last check
  // looks. The message is still answered under the detail's SW1, with an empty document.
  Notices({"SWXFLG=I ;SWMNBR=../escaped"});
  com_.On(kComm, "ISSWIRTV").Reply(Detail("ISSWIRTVZ1", {{"SWMNBR", "SW1"}}));
  com_.On(kComm, "SWLSISWF").Reply("[SWLSISWFZ2]\r\nRECLEN=4 ;SWFTXT=text ;\r\n");
  ASSERT_EQ(Run(), 0) << error_;
  EXPECT_EQ(response_.GetSectionSize("SDKNTMIE1Y"), 1);
  EXPECT_EQ(Document("SW1"), "");
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(env_.installation().root() + "escaped.zip"));
}

TEST_F(MessageDownloadTest, AnArchiveThatUnpacksBeyondItsBoundFailsTheDownload) {
  // The bank's archive weighs a megabyte and unpacks to a gigabyte.
  ASSERT_TRUE(WriteZipOfZeros(temp_ + "scratch.zip", "inner.rtf", 1ull << 30));
  std::string zip;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(temp_ + "scratch.zip", &zip).ok());
  // Removed so that the closing check on the temporary folder sees just what the download left.
  ASSERT_TRUE(platform::DefaultFileSystem().DeleteFile(temp_ + "scratch.zip").ok());
  ASSERT_LT(zip.size(), 2u << 20);
  std::vector<std::string> segments;
  // The <= yields size / 2048 + 1 segments, the count a document takes: 4096 bytes would give
  // offsets 0, 2048 and 4096, the last segment being empty.
  for (size_t at = 0; at <= zip.size(); at += 2048) {
    segments.push_back(Base64::Encode(zip.substr(at, 2048)));
  }
  // The second document's length is 1, which takes one segment of its own after the archive's.
  segments.push_back("QQ==");
  Notices({"SWXFLG=E ;EEVNBR=A1 ;SQNNBR=07"});
  com_.On(kComm, "ISSWERTV")
      .Reply(Detail("ISSWERTVZ1", {{"SWMNBR", "SW1"}, {"SWMCTG", "T"}},
                    {std::to_string(zip.size()), "1"}, segments));

  // Started after the archive and its reply are built, so that their memory does not count towards
  // the download's growth.
  const bombs::PeakGrowth peak;
  // Unlike an archive with too few segments, which is left out with result 0, one that is too
  // large ends the whole call.
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(error_, documents::ArchiveTooLargeMessage(documents::MessageArchiveMaxBytes()));
  // Growth under 64 MiB against a gigabyte of content means the unpacked data was not gathered in
  // memory before the bound was applied.
  EXPECT_LT(peak.Growth(), 64u << 20);
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
