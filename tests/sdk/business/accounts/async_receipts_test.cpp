// The receipt image query (print permission, pictures, receipt list, print-description dialogue,
// then the asynchronous receipts page by page) and the PDF files of both platforms (the
// asynchronous "X86" receipts, then the "AS400" receipts of the receipt query).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "recording_canvas.h"

namespace {

using accounts_test::AccountsFixture;
using accounts_test::Cp936;
using accounts_test::kComm;
using accounts_test::Packet;
using accounts_test::RecordingCanvasFactory;

// The criteria shared by both queries: one account and January 2024, which reappear in the names
// of the stored files. Some scripted replies append the same section, as the bank does when it
// hands back the criteria for the next request.
const std::string kCriteria =
    "[CSRRCFDFY0]\r\nEACNBR=755001 ;BEGDAT=20240101 ;ENDDAT=20240131 ;RRCFLG=2\r\n";

// Adds to the accounts fixture what drawing needs: the three picture files the query looks for and
// a canvas that records calls instead of painting.
class ReceiptImageQueryTest : public AccountsFixture {
 protected:
  ReceiptImageQueryTest() {
    const std::string images = env_.installation().File("Images/");
    std::filesystem::create_directories(images);
    // The content is a placeholder. The query needs the files to be there, and removing a single
    // one ends it with SDKM198.
    for (const char* name : {"WatermarkLogoLight.gif", "ZRTLogo.gif", "Cachet.gif"}) {
      std::ofstream(images + name) << "GIF";
    }
  }
  QVIniPlus Request() const { return Packet("[INFO]\r\nFUNNAM=SDKCSFDFBRTIMG\r\n" + kCriteria); }

  // Calls("save") gives back the recorded saves in order, each with its file name, which is how
  // the tests see which receipts were drawn.
  RecordingCanvasFactory canvas_;
};

TEST_F(ReceiptImageQueryTest, ListedAndAsynchronousReceiptsAreDrawn) {
  OwnAccounts({"755001"});
  // Three answers in turn: the receipt list with I1 and I2, a description of I1 whose DALCOD=Y
  // asks for another round, and one of I3 whose DALCOD=N ends the dialogue.
  com_.On(kComm, "CSFDFBRT")
      .Reply("[CSRRCFDFZ1]\r\nISTNBR=I1 ;TRSSEQ=S1\r\nISTNBR=I2 ;TRSSEQ=S2\r\n")
      .Reply("[@@PRTINF1]\r\nSETID=1 ;ISTNBR=I1\r\n[CLTDALCOD]\r\nDALCOD=Y\r\n" + kCriteria)
      .Reply("[@@PRTINF1]\r\nSETID=1 ;ISTNBR=I3\r\n[CLTDALCOD]\r\nDALCOD=N\r\n");
  // Two pages: DALTAG=Y with a KEY announces another one, DALTAG=N ends the paging.
  com_.On(kComm, "DCCNFQRY")
      .Reply(
          "[AYNCNFQAY1]\r\nDALTAG=Y ;KEY=K\r\n[AYNCNFQAZ1]\r\n"
          "ISTNBR=X1 ;TRSSEQ=T1 ;EACNBR=755001 ;REGDAT=20240102\r\n")
      .Reply("[AYNCNFQAY1]\r\nDALTAG=N\r\n");
  // The reply names its receipt "host", but the picture is saved under X1, so the name comes from
  // the listed row and not from this text.
  com_.On(kComm, "DCGETTXT").Reply("[@@PRTINF1]\r\nSETID=1 ;ISTNBR=host\r\n");
  QVIniPlus response = Packet("[INFO]\r\nFUNNAM=SDKCSFDFBRTIMG\r\n[OLD]\r\nA=1\r\n");
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTIMG", Request(), response, error_), 0) << error_;
  // Success also leaves a message here, so a caller must judge by the result and not by an empty
  // error text.
  EXPECT_EQ(error_, "SDKM199");
  // Every page's reply is dropped, so at most INFO is left.
  EXPECT_FALSE(response.IsSectionExist("OLD"));
  EXPECT_FALSE(response.IsSectionExist("AYNCNFQAY1"));
  // The order is account list, receipt list, two description rounds, then for the asynchronous
  // part a page, its text, and the next page.
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"NTQACLST", "CSFDFBRT", "CSFDFBRT", "CSFDFBRT",
                                                   "DCCNFQRY", "DCGETTXT", "DCCNFQRY"}));
  const auto& requests = com_.Requests(kComm);
  // The description rounds and the asynchronous pages go out in different modes; request 2 is the
  // first description and request 4 the first page.
  EXPECT_EQ(requests[2].mode, 2008);
  EXPECT_EQ(requests[4].mode, 2308);
  EXPECT_EQ(Sent(1).GetField("CSRRCFDFY0", "PRTFLG", 0), "1");
  EXPECT_EQ(Sent(4).GetProperty("AYNCNFQAX1", 0).GetValue("PRTTAG"), "2");
  EXPECT_EQ(Sent(4).GetProperty("AYNCNFQAY1", 0).ToString(" ;", false, true),
            "OPRTYP=F ;PAGCNT=20");
  // The next page is asked for with the row the bank returned, DALTAG and KEY included, and OPRTYP
  // changed from F to N.
  EXPECT_EQ(Sent(6).GetProperty("AYNCNFQAY1", 0).ToString(" ;", false, true),
            "DALTAG=Y ;KEY=K ;OPRTYP=N");
  EXPECT_EQ(Sent(5).GetSectionNames(), (QVStringVector{"CSRRCFDFY0", "DCGETPDFY1"}));
  // Account, receipt number and date come from the listed row, with its EACNBR sent as EACNUM;
  // PLTFRM marks the receipt as an asynchronous one.
  EXPECT_EQ(Sent(5).GetProperty("DCGETPDFY1", 0).ToString(" ;", false, true),
            "EACNUM=755001 ;ISTNBR=X1 ;PLTFRM=X86 ;REGDAT=20240102");
  // The list supplies the sequence number: I1 gets S1, while I3 was not listed and has no such
  // part. I2 was listed but never described, so it has no picture.
  EXPECT_EQ(canvas_.Calls("save"),
            (std::vector<std::string>{"save 755001_20240101-20240131_I1_S1.jpg 60",
                                      "save 755001_20240101-20240131_I3.jpg 60",
                                      "save 755001_20240101-20240131_X1_T1.jpg 60"}));
}

TEST_F(ReceiptImageQueryTest, TheExtendedQueryAsksForThePrintPermissionInstead) {
  com_.On(kComm, "NTECOAUT").Reply("[NTECOAUTZ1]\r\nAUTFLG=N\r\n");
  // The range ends before it begins, so the two results below show which check comes first.
  const QVIniPlus badRange = Packet(
      "[INFO]\r\nFUNNAM=SDKCSFDFBRTIMGEX\r\n[CSRRCFDFY0]\r\nEACNBR=755009 ;"
      "BEGDAT=20240201 ;ENDDAT=20240101 ;RRCFLG=2\r\n");
  // Without permission the answer is -9, although the dates are wrong too: permission is checked
  // before the range.
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTIMGEX", badRange, response_, error_), -9);
  EXPECT_EQ(error_, Cp936(u8"权限检查不通过！"));
  EXPECT_EQ(Sent(0).ToString(),
            "[INFO]\r\nFUNNAM=NTECOAUT\r\n[NTBUSMODY]\r\nBUSCOD=N36110 ;BUSMOD=\r\n"
            "[NTECOAUTX1]\r\nACCNBR=755009 ;CHKTYP=PRT\r\n");

  com_.On(kComm, "NTECOAUT").Reply("[NTECOAUTZ1]\r\nAUTFLG=Y\r\n");
  // With permission granted the same packet gets as far as the date check and fails there with -3.
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTIMGEX", badRange, response_, error_), -3);
  EXPECT_EQ(error_, "QVCO017");
  // Both calls stopped before any receipt query, and neither asked for the account list.
  for (const std::string& code : SentCodes()) EXPECT_EQ(code, "NTECOAUT");
}

TEST_F(ReceiptImageQueryTest, AMissingPictureOrDescriptionEndsTheQuery) {
  // Always keeps this answer for both Execute calls of the test; a single reply would be used up
  // by the first.
  com_.On(kComm, "NTQACLST").Always().Reply("[NTQACLSTZ]\r\nACCNBR=755001\r\n");
  std::filesystem::remove(env_.installation().File("Images/ZRTLogo.gif"));
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTIMG", Request(), response_, error_), -9);
  EXPECT_EQ(error_, "SDKM198");
  // The pictures are looked for after the account list and before the receipt list.
  for (const std::string& code : SentCodes()) EXPECT_EQ(code, "NTQACLST");

  std::ofstream(env_.installation().File("Images/ZRTLogo.gif")) << "GIF";
  // The first description is drawn and asks for another round; the next reply has no print
  // section, which ends the query with SDKM197.
  com_.On(kComm, "CSFDFBRT")
      .Reply("[CSRRCFDFZ1]\r\n")
      .Reply("[@@PRTINF1]\r\nSETID=1 ;ISTNBR=I1\r\n[CLTDALCOD]\r\nDALCOD=Y\r\n" + kCriteria)
      .Reply("[OTHER]\r\nA=1\r\n");
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTIMG", Request(), response_, error_), -9);
  EXPECT_EQ(error_, "SDKM197");
  // The picture of I1 was saved before the bad reply and is not taken back.
  EXPECT_EQ(canvas_.Calls("save").size(), 1u);
  for (const std::string& code : SentCodes()) EXPECT_NE(code, "DCCNFQRY");
}

TEST_F(ReceiptImageQueryTest, AFailedDescriptionExchangeIsLoggedAndTheAsynchronousPartRuns) {
  OwnAccounts({"755001"});
  // Here the exchange itself fails. Unlike a reply without a description, that does not end the
  // query.
  com_.On(kComm, "CSFDFBRT").Reply("[CSRRCFDFZ1]\r\n").Fail("QVCM123 no channel");
  // Two rows are listed, but the text reply below describes only one receipt, so the asynchronous
  // part fails as data that does not match.
  com_.On(kComm, "DCCNFQRY").Reply("[AYNCNFQAZ1]\r\nISTNBR=X1\r\nISTNBR=X2\r\n");
  com_.On(kComm, "DCGETTXT").Reply("[@@PRTINF1]\r\nSETID=1\r\n");
  // The -2 and its text come from the asynchronous part, which proves that it ran after the failed
  // description.
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTIMG", Request(), response_, error_), -2);
  EXPECT_EQ(error_, Cp936(u8"SDKIMG03 X86回单图片下载失败. ") + Cp936(u8"DCIMG01 数据不匹配"));
}

// Needs no pictures or canvas: the PDFs arrive ready-made and are written to the fixture's receipt
// folder.
class BothPlatformsTest : public AccountsFixture {};

TEST_F(BothPlatformsTest, AsynchronousThenQueriedReceiptsAreStoredAsPdfs) {
  OwnAccounts({"755001"});
  com_.On(kComm, "DCCNFQRY")
      .Reply(
          "[AYNCNFQAY1]\r\nDALTAG=N\r\n[AYNCNFQAZ1]\r\n"
          "ISTNBR=X1 ;TRSSEQ=T1 ;EACNBR=755001 ;REGDAT=20240102\r\n"
          "ISTNBR=X2 ;TRSSEQ=T2 ;EACNBR=755001\r\nISTNBR=X3 ;TRSSEQ=T3 ;EACNBR=755001\r\n");
  // One answer per receipt, in the order X1, X2, X3, A1. X1 is stored, X2 is left out at a FILLEN
  // of 500000, X3 has no data section, and A1 is stored at 499999, just below the limit.
  com_.On(kComm, "DCGETPDF")
      .Reply("[DCRECDTAZ1]\r\nFILLEN=3 ;FILDAT=YWJj\r\n")
      .Reply("[DCRECDTAZ1]\r\nFILLEN=500000 ;FILDAT=YWJj\r\n")
      .Reply("[OTHER]\r\nA=1\r\n")
      .Reply("[DCRECDTAZ1]\r\nFILLEN=499999 ;FILDAT=ZGVm\r\n");
  // DALCOD=Y asks for another page, and the criteria section in this reply is what the next
  // request has to send.
  com_.On(kComm, "CSFDFBRT")
      .Reply(
          "[CSRRCFDFZ1]\r\nISTNBR=A1 ;TRSSEQ=Q1\r\n[CLTDALCOD]\r\nDALCOD=Y\r\n"
          "[CSRRCFDFY0]\r\nEACNBR=755001 ;CTN=host\r\n")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n");
  const QVIniPlus request = Packet("[INFO]\r\nFUNNAM=SDKCSFDFBRTPDFEX\r\n" + kCriteria);
  QVIniPlus response = Packet("[INFO]\r\nA=1\r\n[OLD]\r\nA=1\r\n");
  error_ = "kept";
  // The two receipts left out do not make the call fail, and the error text stays as the caller
  // passed it.
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTPDFEX", request, response, error_), 0);
  EXPECT_EQ(error_, "kept");
  EXPECT_FALSE(response.IsSectionExist("OLD"));
  // The dates are joined by an underscore here, where the picture names have a hyphen.
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"755001_20240101_20240131_A1_Q1.pdf",
                                                      "755001_20240101_20240131_X1_T1.pdf"}));
  // The content is the decoded FILDAT, "def" from ZGVm. It is stored although FILLEN says 499999,
  // so the two are not compared.
  EXPECT_EQ(ReadReceipt("755001_20240101_20240131_A1_Q1.pdf"), "def");

  // The asynchronous receipts are finished, with three downloads, before the receipt query starts;
  // its own download comes before its next page.
  EXPECT_EQ(SentCodes(),
            (std::vector<std::string>{"NTQACLST", "DCCNFQRY", "DCGETPDF", "DCGETPDF", "DCGETPDF",
                                      "CSFDFBRT", "DCGETPDF", "CSFDFBRT"}));
  // The asynchronous query gets its criteria in AYNCNFQAX1, so the caller's section must not be
  // sent along.
  EXPECT_FALSE(Sent(1).IsSectionExist("CSRRCFDFY0"));
  EXPECT_EQ(Sent(1).GetField("AYNCNFQAX1", "PRTTAG", 0), "2");
  EXPECT_EQ(Sent(2).GetSectionNames(), (QVStringVector{"AYNCNFQAX1", "DCGETPDFY1", "INFO"}));
  // The listed row is combined with the dates of the request. Seal, signature and template are
  // asked for in each such download.
  EXPECT_EQ(Sent(2).GetProperty("DCGETPDFY1", 0).ToString(" ;", false, true),
            "BEGDAT=20240101 ;EACNUM=755001 ;ENDDAT=20240131 ;ISSEAL=Y ;ISSIGN=Y ;ISTNBR=X1 ;"
            "PLTFRM=X86 ;REGDAT=20240102 ;TRSSEQ=T1 ;USETPL=Y");
  EXPECT_EQ(Sent(5).GetSectionNames(), (QVStringVector{"CSRRCFDFY0", "INFO"}));
  EXPECT_EQ(Sent(5).GetField("CSRRCFDFY0", "PRTFLG", 0), "1");
  // A receipt from the receipt query is fetched by the same transaction, but marked AS400 and
  // without the asynchronous criteria section.
  EXPECT_EQ(Sent(6).GetSectionNames(), (QVStringVector{"DCGETPDFY1", "INFO"}));
  EXPECT_EQ(Sent(6).GetField("DCGETPDFY1", "PLTFRM", 0), "AS400");
  // The second page sends the bank's section just as it came back: CTN is there, the dates and
  // PRTFLG of the first request are not.
  EXPECT_EQ(Sent(7).GetProperty("CSRRCFDFY0", 0).ToString(" ;", false, true),
            "CTN=host ;EACNBR=755001");
}

TEST_F(BothPlatformsTest, AFailedStageEndsWithMinusTwo) {
  com_.On(kComm, "NTQACLST").Always().Reply("[NTQACLSTZ]\r\nACCNBR=755001\r\n");
  com_.On(kComm, "DCCNFQRY").Fail("QVCM123 no channel");
  const QVIniPlus request = Packet(kCriteria);
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTPDFEX", request, response_, error_), -2);
  // The prefix names the stage that failed, here the asynchronous list, and the bank's own text
  // follows it.
  EXPECT_EQ(error_, "SDKPDF04 QVCM123 no channel");

  // An empty last page lets the asynchronous stage pass, so the second call reaches the receipt
  // query.
  com_.On(kComm, "DCCNFQRY").Reply("[AYNCNFQAY1]\r\nDALTAG=N\r\n");
  // Three receipts are listed but only two downloads are scripted: A1 succeeds, A2 fails, and the
  // message names A2.
  com_.On(kComm, "CSFDFBRT").Reply("[CSRRCFDFZ1]\r\nISTNBR=A1\r\nISTNBR=A2\r\nISTNBR=A3\r\n");
  com_.On(kComm, "DCGETPDF")
      .Reply("[DCRECDTAZ1]\r\nFILLEN=3 ;FILDAT=YWJj\r\n")
      .Fail("QVCM500 lost");
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTPDFEX", request, response_, error_), -2);
  EXPECT_EQ(error_, Cp936(u8"SDKPDF05 回单PDF") + "A2" + Cp936(u8"下载失败. ") +
                        Cp936(u8"获取回单数据失败. ") + "QVCM500 lost");
  // The file of A1 stays in the folder although the call returns -2, so a caller may find part of
  // the receipts after a failure.
  EXPECT_EQ(ReceiptFiles().size(), 1u);
}

}  // namespace
