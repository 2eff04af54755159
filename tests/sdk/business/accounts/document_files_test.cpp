// The document functions that write host files into the receipt folder: receipt PDFs (the
// CLTDALCOD dialogue), balance and transaction statements (one file per exchange, numbered once
// the host asked for more), print instances, and the refusal of names that would leave the folder.
#include "sdk/business/accounts/document_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "qvplatform/file_system.h"

namespace {

using accounts_test::AccountsFixture;
using accounts_test::Cp936;
using accounts_test::kComm;
using accounts_test::Packet;

// "abc", "def" and "ghi" in Base64.
constexpr char kAbc[] = "YWJj";
constexpr char kDef[] = "ZGVm";
constexpr char kGhi[] = "Z2hp";

// Also appended to a host reply, where it serves as the criteria for the next exchange. SPLC20 is
// N here so that a test can see it replaced by Y.
const std::string kReceiptCriteria =
    "[CSRRCFDFY0]\r\nEACNBR=755001 ;BEGDAT=20240101 ;ENDDAT=20240131 ;RRCFLG=1 ;SPLC20=N\r\n";
const std::string kBalanceCriteria =
    "[NTQABINFY]\r\nACCNBR=755001 ;BBKNBR=75 ;BGNDAT=20240101 ;ENDDAT=20240131\r\n";
// Has no amount limits, so the defaults for LOWAMT and HGHAMT become visible in the sent request.
const std::string kStatementCriteria =
    "[NTQACHSTX]\r\nACCNBR=755001 ;BBKNBR=75 ;BGNDAT=20240101 ;ENDDAT=20240131\r\n";

// FILLEN is fixed at 3 because each of the payloads above decodes to three bytes. Data of another
// length would need its own value.
std::string FileRecord(const std::string& name, const std::string& data) {
  return "FILNAM=" + name + " ;FILLEN=3 ;FILDAT=" + data + "\r\n";
}

// A file system whose writes of one name fail.
class FailingWrites : public platform::ForwardingFileSystem {
 public:
  // Wraps the default file system, so every name but the refused one is really written to disk.
  explicit FailingWrites(std::string name)
      : ForwardingFileSystem(platform::DefaultFileSystem()), name_(std::move(name)) {}
  // The name is searched in the whole path, so a folder containing the same text would be refused
  // too. The refusal comes before the disk is touched and leaves no partial file.
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view contents,
                                  int mode) override {
    if (path.find(name_) != std::string_view::npos) {
      return platform::FsStatus::Error("refused " + std::string(path));
    }
    return ForwardingFileSystem::WriteNewFile(path, contents, mode);
  }

 private:
  std::string name_;
};

class DocumentFilesTest : public AccountsFixture {
 protected:
  // The file system is set through a raw pointer outside the fixture, and the tests point it at a
  // local object that is gone once the test body ends. Without this reset the next test would use
  // a dangling pointer.
  ~DocumentFilesTest() override { acc_mgr::SetDocumentFileSystem(nullptr); }

  // The folder already ends in a separator, so the name is simply appended. With an empty name the
  // message shows the bare folder.
  std::string OpenFailure(const std::string& name) const {
    return Cp936(u8"打开文件 ") + receiptDir_ + name + Cp936(u8" 失败,请检查是否在其他地方打开");
  }
};

TEST_F(DocumentFilesTest, ReceiptPdfsWriteEveryRecordOfEveryExchange) {
  OwnAccounts({"755001"});
  // The name a.pdf comes twice in the first reply to show which content remains. DALCOD=Y together
  // with the criteria section asks for the second exchange.
  com_.On(kComm, "DCFDFBRT")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("a.pdf", kAbc) + FileRecord("b.pdf", kDef) +
             FileRecord("a.pdf", kGhi) + "[CLTDALCOD]\r\nDALCOD=Y\r\n" + kReceiptCriteria)
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("c.pdf", kAbc) + "[CLTDALCOD]\r\nDALCOD=N\r\n");
  const QVIniPlus request = Packet(kReceiptCriteria + "[INFO]\r\nFUNNAM=x\r\n");
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTPDF", request, response_, error_), 0);
  EXPECT_EQ(error_, Cp936(u8"回单文件查询成功！"));
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
  // The later record of the same name replaced the earlier one, which held "abc".
  EXPECT_EQ(ReadReceipt("a.pdf"), "ghi");
  EXPECT_EQ(ReadReceipt("b.pdf"), "def");
  // The account query has index 0, so the receipt exchanges are found at 1 and 2.
  EXPECT_EQ(com_.Requests(kComm)[1].mode, 2308);
  // The function overrides the caller's SPLC20=N and adds PRTFLG, while other sections such as
  // INFO pass through.
  EXPECT_EQ(Sent(1).GetField("CSRRCFDFY0", "SPLC20", 0), "Y");
  EXPECT_EQ(Sent(1).GetField("CSRRCFDFY0", "PRTFLG", 0), "1");
  EXPECT_EQ(Sent(1).GetField("INFO", "FUNNAM", 0), "x");
  // The continued request holds only the reply's sections of the request's names.
  EXPECT_EQ(Sent(2).GetSectionNames(), (QVStringVector{"CSRRCFDFY0"}));
  // The result consists of the files and the message in error_, which is filled on success as
  // well.
  EXPECT_TRUE(response_.empty());
}

TEST_F(DocumentFilesTest, ReceiptPdfsCheckTheCodeAndTheSpan) {
  // Repeats the account list for as many calls as ask for it.
  com_.On(kComm, "NTQACLST").Always().Reply("[NTQACLSTZ]\r\nACCNBR=755001\r\n");
  struct Case {
    std::string criteria;
    std::string error;
  };
  // The code in the first case has nine characters. The dates in the second are 31 days apart, one
  // more than the range allows.
  for (const Case& c :
       {Case{"EACNBR=755001 ;RRCCOD=123456789", Cp936(u8"RRCCOD字段长度不合法！")},
        Case{"EACNBR=755001 ;BEGDAT=20240101 ;ENDDAT=20240201 ;RRCFLG=1", "QVCO018  ;31"}}) {
    EXPECT_EQ(manager_.Execute("SDKCSFDFBRTPDF", Packet("[CSRRCFDFY0]\r\n" + c.criteria + "\r\n"),
                               response_, error_),
              -3);
    EXPECT_EQ(error_, c.error);
  }
  // The account query is the only request permitted here, so a receipt request sent in spite of a
  // bad field would be caught.
  for (const std::string& code : SentCodes()) EXPECT_EQ(code, "NTQACLST");
}

TEST_F(DocumentFilesTest, AFileThatCannotBeWrittenEndsTheFetchWithMinusTwo) {
  OwnAccounts({"755001"});
  FailingWrites failing("b.pdf");
  acc_mgr::SetDocumentFileSystem(&failing);
  // Three files in one reply, with the refused one in the middle: a.pdf is already on disk when
  // b.pdf fails and stays there, and c.pdf is not written.
  com_.On(kComm, "DCFDFBRT")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("a.pdf", kAbc) + FileRecord("b.pdf", kDef) +
             FileRecord("c.pdf", kGhi));
  EXPECT_EQ(manager_.Execute("SDKCSFDFBRTPDF", Packet(kReceiptCriteria), response_, error_), -2);
  EXPECT_EQ(error_, OpenFailure("b.pdf"));
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"a.pdf"}));
}

TEST_F(DocumentFilesTest, HostNamesThatWouldLeaveTheReceiptFolderAreRefused) {
  // Covers parent folders, subfolders with either slash, an absolute path and a drive prefix. The
  // backslash and drive forms have to be refused on every platform, not just where they act as
  // paths.
  for (const std::string name :
       {"../escape.pdf", "..", "sub/x.pdf", "sub\\x.pdf", "/tmp/x.pdf", "C:x.pdf"}) {
    // Each call asks for the accounts again, so the channel is set up anew in every pass.
    com_.Reset();
    OwnAccounts({"755001"});
    com_.On(kComm, "DCFDFBRT").Reply("[CSRRCFDFZ2]\r\n" + FileRecord(name, kAbc));
    EXPECT_EQ(manager_.Execute("SDKCSFDFBRTPDF", Packet(kReceiptCriteria), response_, error_), -2)
        << name;
    EXPECT_NE(error_.find(name), std::string::npos) << error_;
  }
  EXPECT_TRUE(ReceiptFiles().empty());
  // The listing above covers only the receipt folder, so the place the first name points to is
  // looked at separately.
  EXPECT_FALSE(std::filesystem::exists(receiptDir_ + "../escape.pdf"));
  // Two dots inside a longer name do not change the folder and are accepted.
  EXPECT_TRUE(acc_mgr::IsSafeDocumentName("a..b.pdf"));
}

TEST_F(DocumentFilesTest, AnEmptyNameFailsOnTheBareFolder) {
  // Without a file section there is no name, so the target is the folder itself and the write
  // fails. A reply without a document therefore ends in -2 and not in success.
  com_.On(kComm, "DCQABINF").Reply("[OTHER]\r\nA=1\r\n");
  EXPECT_EQ(manager_.Execute("SDKDCQABINFPDF", Packet(kBalanceCriteria), response_, error_), -2);
  EXPECT_EQ(error_, OpenFailure(""));
}

TEST_F(DocumentFilesTest, ABalanceStatementInOneExchangeKeepsTheHostsName) {
  com_.On(kComm, "DCQABINF")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("x.pdf", kAbc) + FileRecord("s.pdf", kDef) +
             "[CLTDALCOD]\r\nDALCOD=N\r\n");
  EXPECT_EQ(manager_.Execute("SDKDCQABINFPDF", Packet(kBalanceCriteria), response_, error_), 0);
  EXPECT_EQ(error_, Cp936(u8"账户余额对账单查询成功！"));
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"s.pdf"}));
  // Unlike receipts, the records of one statement reply are parts of a single file: their data is
  // joined in order and the last record gives the name, so x.pdf does not appear.
  EXPECT_EQ(ReadReceipt("s.pdf"), "abcdef");
}

TEST_F(DocumentFilesTest, AStatementInSeveralExchangesNumbersEveryFile) {
  // The first file can be numbered because its own reply already says that more will follow.
  com_.On(kComm, "DCQABINF")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("s.pdf", kAbc) + "[CLTDALCOD]\r\nDALCOD=Y\r\n" +
             kBalanceCriteria)
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("s.pdf", kDef) + "[CLTDALCOD]\r\nDALCOD=N\r\n");
  EXPECT_EQ(manager_.Execute("SDKDCQABINFPDF", Packet(kBalanceCriteria), response_, error_), 0);
  // This function continues for as long as CTNDTA holds a value and needs no DALCOD. The key
  // arrives with blanks around it, and a value of blanks only ends the dialogue.
  com_.On(kComm, "DCCHMQIN")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("a.b.pdf", kAbc) + "[NTQACCTNY]\r\nCTNDTA= K1 \r\n")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("a.b.pdf", kDef) + "[NTQACCTNY]\r\nCTNDTA=K2\r\n")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("a.b.pdf", kGhi) + "[NTQACCTNY]\r\nCTNDTA=   \r\n");
  EXPECT_EQ(manager_.Execute("SDKDCCHMQINPDF", Packet(kStatementCriteria), response_, error_), 0);
  EXPECT_EQ(error_, Cp936(u8"明细对账单查询成功"));
  // The number goes before the last dot, so a.b.pdf becomes a.b_0.pdf and not a_0.b.pdf. Counting
  // starts at 0 again for each call.
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"a.b_0.pdf", "a.b_1.pdf", "a.b_2.pdf",
                                                      "s_0.pdf", "s_1.pdf"}));
  EXPECT_EQ(ReadReceipt("a.b_2.pdf"), "ghi");
  EXPECT_EQ(ReadReceipt("s_1.pdf"), "def");
  // The statement's continuation goes back to the host with the other criteria.
  EXPECT_EQ(Sent(2).GetField("NTQACCTNY", "CTNDTA", 0), "");
  EXPECT_EQ(Sent(3).GetField("NTQACCTNY", "CTNDTA", 0), "K1");
  EXPECT_EQ(Sent(4).GetField("NTQACHSTX", "ACCNBR", 0), "755001");
}

TEST_F(DocumentFilesTest, StatementCriteriaAreCheckedAndAmountsDefaulted) {
  struct Case {
    std::string fields;
    std::string error;
  };
  // Each case breaks one rule. A branch of one digit passes, as the later cases show, while three
  // digits or none are refused. The amount 1.234 has a decimal too many, and in the last case the
  // lower limit of 100 exceeds the upper one of 99.99.
  const Case cases[] = {
      {"ACCNBR=7 ;BBKNBR=75", "SDKAM07"},
      {"ACCNBR=755001 ;BBKNBR=755", Cp936(u8"分行号字段BBKNBR输入有误。")},
      {"ACCNBR=755001 ;BBKNBR=", Cp936(u8"分行号字段BBKNBR输入有误。")},
      {"ACCNBR=755001 ;BBKNBR=7 ;BGNDAT=20240101 ;ENDDAT=20240201", "QVCO018  ;31"},
      {"ACCNBR=755001 ;BBKNBR=7 ;BGNDAT=20240101 ;ENDDAT=20240131 ;LOWAMT=1.234", "SDK0004"},
      {"ACCNBR=755001 ;BBKNBR=7 ;BGNDAT=20240101 ;ENDDAT=20240131 ;HGHAMT=x", "SDK0005"},
      {"ACCNBR=755001 ;BBKNBR=7 ;BGNDAT=20240101 ;ENDDAT=20240131 ;LOWAMT=100 ;HGHAMT=99.99",
       "SDKBP05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager_.Execute("SDKDCCHMQINPDF", Packet("[NTQACHSTX]\r\n" + c.fields + "\r\n"),
                               response_, error_),
              -3)
        << c.fields;
    EXPECT_EQ(error_, c.error);
  }
  EXPECT_TRUE(com_.Requests(kComm).empty());

  // Equal limits are accepted, and 100 against 100.00 shows that the amounts are compared as
  // numbers and not as text.
  com_.On(kComm, "DCCHMQIN").Reply("[CSRRCFDFZ2]\r\n" + FileRecord("s.pdf", kAbc));
  EXPECT_EQ(manager_.Execute("SDKDCCHMQINPDF",
                             Packet("[NTQACHSTX]\r\nACCNBR=755001 ;BBKNBR=75 ;BGNDAT=20240101 ;"
                                    "ENDDAT=20240131 ;LOWAMT=100 ;HGHAMT=100.00\r\n"),
                             response_, error_),
            0);
  com_.On(kComm, "DCCHMQIN").Reply("[CSRRCFDFZ2]\r\n" + FileRecord("s.pdf", kAbc));
  EXPECT_EQ(manager_.Execute("SDKDCCHMQINPDF", Packet(kStatementCriteria), response_, error_), 0);
  // The refused cases sent nothing, so index 1 is the second of the two accepted statements.
  EXPECT_EQ(Sent(1).GetField("NTQACHSTX", "LOWAMT", 0), "0.00");
  EXPECT_EQ(Sent(1).GetField("NTQACHSTX", "HGHAMT", 0), "9999999999999.99");
  // The field is left out of the record altogether, not sent with an empty value.
  EXPECT_FALSE(Sent(1).GetProperty("NTQACHSTX", 0).ContainsKey("RSV50Z"));
}

TEST_F(DocumentFilesTest, AFailedExchangeKeepsTheFilesOfEarlierOnes) {
  // The first reply asks for more, so its file is written as s_0.pdf before the second exchange
  // fails. That file is neither removed nor renamed afterwards.
  com_.On(kComm, "DCQABINF")
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("s.pdf", kAbc) + "[CLTDALCOD]\r\nDALCOD=Y\r\n" +
             kBalanceCriteria)
      .Fail("QVCM123 no channel");
  EXPECT_EQ(manager_.Execute("SDKDCQABINFPDF", Packet(kBalanceCriteria), response_, error_), -1);
  EXPECT_EQ(error_, "QVCM123 no channel");
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"s_0.pdf"}));
}

TEST_F(DocumentFilesTest, AHostThatNeverEndsTheDialogueIsStopped) {
  SetSetting("HostCallExchangeLimit", "3");
  // The same reply comes back each time and keeps asking for more, so only the exchange limit can
  // end the loop. The third request is the last one, and the call fails with -1 instead of passing
  // off a partial statement as complete.
  com_.On(kComm, "DCQABINF")
      .Always()
      .Reply("[CSRRCFDFZ2]\r\n" + FileRecord("s.pdf", kAbc) + "[CLTDALCOD]\r\nDALCOD=Y\r\n" +
             kBalanceCriteria);
  EXPECT_EQ(manager_.Execute("SDKDCQABINFPDF", Packet(kBalanceCriteria), response_, error_), -1);
  EXPECT_FALSE(error_.empty());
  EXPECT_EQ(com_.Requests(kComm).size(), 3u);
}

class PrintInstanceTest : public AccountsFixture {
 protected:
  // Needed for the same reason as in DocumentFilesTest, since a test here also installs a local
  // file system.
  ~PrintInstanceTest() override { acc_mgr::SetDocumentFileSystem(nullptr); }
  // The extra fields follow the standard ones, so a key given again, such as INSNBR, takes the
  // place of the first value. Passing any fields also drops the default QRYTYP.
  QVIniPlus Request(const std::string& fields = " ;QRYTYP=01") const {
    return Packet(
        "[INFO]\r\nFUNNAM=SDKNTINSQRPPDF\r\n[NTINSQRPY]\r\nEACNBR=755001 ;INSNBR=123456 ;"
        "TRXDAT=20240105" +
        fields + "\r\n");
  }
};

TEST_F(PrintInstanceTest, InstancesOfEveryListingExchangeAreFetchedInNumberOrder) {
  OwnAccounts({"755001"});
  // B1 is listed in both exchanges with different names, and the later name counts. The second
  // reply has no DALCOD, which ends the listing.
  com_.On(kComm, "NTINSQRP")
      .Reply(
          "[NTINSQRPZ]\r\nFDFNBR=B1 ;FDFNAM=old\r\nFDFNBR=A2 ;FDFNAM=second\r\n"
          "[CLTDALCOD]\r\nDALCOD=Y\r\n[NTINSQRPY]\r\nEACNBR=755001 ;CTN=1\r\n")
      .Reply("[NTINSQRPZ]\r\nFDFNBR=B1 ;FDFNAM=first\r\n[KEEP]\r\nK=1\r\n");
  // The replies are used in the order of the instance numbers: A2 receives the data, and B1
  // receives a reply without a file section.
  com_.On(kComm, "DCFDFPRT")
      .Reply("[CSRRCFDFZ2]\r\nFILDAT=" + std::string(kAbc) + "\r\n")
      .Reply("[OTHER]\r\nA=1\r\n");
  EXPECT_EQ(manager_.Execute("SDKNTINSQRPPDF", Request(), response_, error_), 0) << error_;
  EXPECT_EQ(error_, Cp936(u8"查询成功"));
  // The listing is read to its end before the first instance is fetched.
  EXPECT_EQ(SentCodes(),
            (std::vector<std::string>{"NTQACLST", "NTINSQRP", "NTINSQRP", "DCFDFPRT", "DCFDFPRT"}));
  EXPECT_EQ(Sent(2).GetField("NTINSQRPY", "CTN", 0), "1");
  EXPECT_EQ(Sent(3).GetProperty("CSRRCFDFX2", 0).ToString(" ;", false, true),
            "EACNBR=755001 ;ISTNBR=A2 ;PRTFLG=1");
  // The caller's INFO section goes along with the print requests too.
  EXPECT_EQ(Sent(4).GetField("INFO", "FUNNAM", 0), "SDKNTINSQRPPDF");
  EXPECT_EQ(com_.Requests(kComm)[3].mode, 2308);
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"first.pdf", "second.pdf"}));
  EXPECT_EQ(ReadReceipt("second.pdf"), "abc");
  // Missing data does not count as a failure: the file is created with no content.
  EXPECT_EQ(ReadReceipt("first.pdf"), "");
  // Sections of both listing replies are merged into the response. The instance records and the
  // continuation flag are taken out, the rest stays.
  EXPECT_EQ(response_.GetSectionNames(), (QVStringVector{"KEEP", "NTINSQRPY"}));
}

TEST_F(PrintInstanceTest, InputAndInstanceNumbersAreChecked) {
  com_.On(kComm, "NTQACLST").Always().Reply("[NTQACLSTZ]\r\nACCNBR=755001\r\n");
  struct Case {
    std::string fields;
    int result;
    std::string error;
  };
  // The instance number has seven digits where six are accepted, and 30 February does not exist
  // even in the leap year 2024.
  const Case cases[] = {
      {" ;INSNBR=1234567", -3, Cp936(u8"字段INSNBR输入错误!")},
      {" ;TRXDAT=20240230", -3, "QVCO005"},
      {" ;QRYTYP=03", -3, Cp936(u8"字段QRYTYP输入错误!")},
  };
  // A valid listing is at hand, so a missed check would lead on to a print request and show up in
  // the loop below.
  com_.On(kComm, "NTINSQRP").Always().Reply("[NTINSQRPZ]\r\nFDFNBR=A1 ;FDFNAM=a\r\n");
  for (const Case& c : cases) {
    QVIniPlus response;
    EXPECT_EQ(manager_.Execute("SDKNTINSQRPPDF", Request(c.fields), response, error_), c.result)
        << c.fields;
    EXPECT_EQ(error_, c.error);
  }
  for (const std::string& code : SentCodes()) EXPECT_NE(code, "DCFDFPRT");

  // These numbers come from the host's listing and not from the caller, hence -2 instead of -3 and
  // the code of the print exchange in front of the text. One number is empty, the other has 14
  // digits.
  for (const auto& [number, text] :
       {std::pair<std::string, std::string>{"", Cp936(u8"打印实例号不能为空。")},
        {std::string(14, '9'), Cp936(u8"打印实例号长度不合法。")}}) {
    com_.Reset();
    OwnAccounts({"755001"});
    com_.On(kComm, "NTINSQRP").Reply("[NTINSQRPZ]\r\nFDFNBR=" + number + " ;FDFNAM=a\r\n");
    QVIniPlus response;
    EXPECT_EQ(manager_.Execute("SDKNTINSQRPPDF", Request(), response, error_), -2);
    EXPECT_EQ(error_, "DCFDFPRT ," + text);
  }
}

TEST_F(PrintInstanceTest, AFileThatCannotBeWrittenStopsTheFetch) {
  OwnAccounts({"755001"});
  FailingWrites failing("b.pdf");
  acc_mgr::SetDocumentFileSystem(&failing);
  com_.On(kComm, "NTINSQRP")
      .Reply("[NTINSQRPZ]\r\nFDFNBR=1 ;FDFNAM=a\r\nFDFNBR=2 ;FDFNAM=b\r\nFDFNBR=3 ;FDFNAM=c\r\n");
  // Every instance could be fetched, so only the refused write of b.pdf keeps c.pdf from
  // appearing.
  com_.On(kComm, "DCFDFPRT").Always().Reply("[CSRRCFDFZ2]\r\nFILDAT=" + std::string(kAbc) + "\r\n");
  EXPECT_EQ(manager_.Execute("SDKNTINSQRPPDF", Request(), response_, error_), -2);
  EXPECT_EQ(error_, "DCFDFPRT ," + Cp936(u8"打开文件 ") + receiptDir_ + "b.pdf" +
                        Cp936(u8" 失败,请检查是否在其他地方打开"));
  EXPECT_EQ(ReceiptFiles(), (std::vector<std::string>{"a.pdf"}));
  // The instance records are removed from the response on failure as well.
  EXPECT_FALSE(response_.IsSectionExist("NTINSQRPZ"));
}

class PdfInformationTest : public AccountsFixture {};

TEST_F(PdfInformationTest, TheQuerySectionIsNamedAndTheReplyIsTheResponse) {
  // The first reply asks for more, yet this function makes a single exchange. The failure
  // therefore stays queued for the second call below.
  com_.On(kComm, "DCDLGPDF")
      .Reply("[DCINFNAMZ]\r\nR=1\r\n[CLTDALCOD]\r\nDALCOD=Y\r\n")
      .Fail("QVCM123 no channel");
  const QVIniPlus request =
      Packet("[INFO]\r\nFUNNAM=SDKDCPDFINF\r\n[DCINFNAMX]\r\nINFNAM=x\r\n[NTQABINFY]\r\nA=1\r\n");
  EXPECT_EQ(manager_.Execute("SDKDCPDFINF", request, response_, error_), 0);
  EXPECT_EQ(error_, "");
  EXPECT_EQ(com_.Requests(kComm)[0].mode, 2308);
  // The section that is neither INFO nor DCINFNAMX is taken as the query, and its name is written
  // into INFQRY.
  EXPECT_EQ(Sent(0).GetField("DCINFNAMX", "INFQRY", 0), "NTQABINFY");
  EXPECT_EQ(response_.ToString(), "[DCINFNAMZ]\r\nR=1\r\n");

  QVIniPlus failed;
  // A failed host call still returns 0 here, so a caller has to look at error_ to notice it.
  EXPECT_EQ(manager_.Execute("SDKDCPDFINF", request, failed, error_), 0);
  EXPECT_EQ(error_, "QVCM123 no channel");
}

TEST_F(PdfInformationTest, ARequestOfTheWrongFormIsRefused) {
  struct Case {
    std::string request;
    std::string error;
  };
  // The first request has three sections but lacks DCINFNAMX, the second has four sections, and
  // the third has the right sections but no INFNAM.
  for (const Case& c :
       {Case{"[INFO]\r\nA=1\r\n[Q]\r\nA=1\r\n[R]\r\nA=1\r\n", Cp936(u8"DCINFNAMX接口为空,请检查!")},
        Case{"[DCINFNAMX]\r\nINFNAM=a\r\n[INFO]\r\nA=1\r\n[Q]\r\nA=1\r\n[R]\r\nA=1\r\n",
             Cp936(u8"接口数量不匹配,请检查! ")},
        Case{"[DCINFNAMX]\r\n[INFO]\r\nA=1\r\n[Q]\r\nA=1\r\n",
             Cp936(u8"INFNAM字段不存在或为空,请检查! ")}}) {
    EXPECT_EQ(manager_.Execute("SDKDCPDFINF", Packet(c.request), response_, error_), -3);
    EXPECT_EQ(error_, c.error);
  }
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

}  // namespace
