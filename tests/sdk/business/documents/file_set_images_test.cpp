// HUNEWSETEX and HUNEWSETEXUPD against the QVCom double: the permission check, the rewritten
// packet of the main call, the image notice, and the refusals with the state they leave.
#include <gtest/gtest.h>

#include <string>

#include "documents_fixture.h"
#include "sdk/hostcall/global_var.h"

namespace {

using namespace documents_test;

// A successful call makes three exchanges in a fixed order: permission, main call, notice. Request
// builds a packet that passes every check and ScriptHost answers all three, so a test changes one
// thing and sees at which step the call stops.
class FileSetImagesTest : public DocumentsFixture {
 protected:
  // The second records of HUNEWSETX and IMGCTLINPUT and the section OTHER show what is carried
  // over and what is dropped. The number of data records is a parameter for the test of the limit.
  static QVIniPlus Request(const std::string& set, int dataRecords = 2) {
    return Packet({{"INFO", {Rec("FUNNAM=HUNEWSETEX ;LGNNAM=ALICE")}},
                   {"HUNEWSETX", {Rec(set), Rec("EXTRA=1")}},
                   {"IMGCTLINPUT", {Rec("YDOCLEN=8 ;YOFFCNT=5"), Rec("DROPPED=1")}},
                   {"IMGDTAINPUT", Records(dataRecords, "YDOCDTA", "QUJD")},
                   {"OTHER", {Rec("KEEP=1")}}});
  }
  // Fields that the manager sets itself hold other values here, so a field left as the caller sent
  // it would be noticed.
  static constexpr char kSet[] =
      "BUSMOD=00001 ;YURREF=REF1 ;OPRTYP=ABC ;SETFID=OLD ;OPRCOD=N ;GRPNBR=9 ;BBKNBR=1 ;"
      "DELTYP=9 ;DELDAT=1 ;SETFLG=X ;USRNBR=X ;ZIPFLG=Y ;CODFLG=Y ;CTLFLG=N ;MAGTYP=1 ;FILNAM=f";

  // Both main transactions are scripted, HUNEWSET for a new set and HUSETUPD for an update, so one
  // script serves both functions. The set number in the HUNEWSETZ reply is what the notice of a
  // new set has to carry.
  void ScriptHost(const std::string& setId = "S9") {
    com_.On(kComm, "NTECOAUT").Reply(Packet({{"NTECOAUTZ1", {Rec("AUTFLG=Y")}}}));
    com_.On(kComm, "HUNEWSET").Reply(Packet({{"HUNEWSETZ", {Rec("SETFID=" + setId)}}}));
    com_.On(kComm, "HUSETUPD").Reply(Packet({{"HUSETUPDZ", {Rec("OK=1")}}}));
    com_.On(kComm, "NTECOIMG").Reply(Packet({{"NTECOIMGZ", {Rec("OK=1")}}}));
  }
};

TEST_F(FileSetImagesTest, NewSetAsksPermissionSendsTheRewrittenPacketAndAnnouncesTheSet) {
  ScriptHost();
  error_ = "kept";
  ASSERT_EQ(accounts_.Execute("HUNEWSETEX", Request(kSet), response_, error_), 0);
  EXPECT_EQ(error_, "kept");
  ASSERT_EQ(Codes(), (std::vector<std::string>{"NTECOAUT", "HUNEWSET", "NTECOIMG"}));
  EXPECT_EQ(Mode(0), 2002);
  EXPECT_EQ(Mode(1), 2010);
  EXPECT_EQ(Mode(2), 2002);

  const QVIniPlus permission = Sent(0);
  // The side request takes over the caller's INFO record, with LGNNAM, and changes FUNNAM to its
  // own transaction.
  EXPECT_EQ(permission.GetProperty("INFO", 0), Rec("FUNNAM=NTECOAUT ;LGNNAM=ALICE"));
  EXPECT_EQ(permission.GetProperty("NTBUSMODY", 0), Rec("BUSCOD=N36110 ;BUSMOD=00001"));
  EXPECT_EQ(permission.GetProperty("NTECOAUTX1", 0), Rec("CHKTYP=IMG ;ACCNBR="));

  const QVIniPlus main = Sent(1);
  // Of the first set record, the fields below are rewritten whatever the caller sent.
  QVProperty set = main.GetProperty("HUNEWSETX", 0);
  EXPECT_EQ(set["GRPNBR"], "0001");
  EXPECT_EQ(set["BBKNBR"], "999");
  EXPECT_EQ(set["DELTYP"], "0");
  EXPECT_EQ(set["DELDAT"], g_GlobalVar->GetDate());
  EXPECT_EQ(set["SETFLG"], "M");
  EXPECT_EQ(set["USRNBR"], "U0001");
  EXPECT_EQ(set["ZIPFLG"], "N");
  EXPECT_EQ(set["CODFLG"], "N");
  EXPECT_EQ(set["CTLFLG"], "Y");
  EXPECT_EQ(set["MAGTYP"], "14");
  EXPECT_EQ(set["FILNAM"].size(), 6u);  // the server time of day, not a file name
  // A new set has no number yet, so the caller's OLD is not passed on.
  EXPECT_EQ(set["SETFID"], "");
  EXPECT_EQ(set["OPRCOD"], "N");
  EXPECT_EQ(main.GetProperty("HUNEWSETX", 1), Rec("EXTRA=1"));
  EXPECT_EQ(main.GetProperty("INFO", 0), Rec("FUNNAM=HUNEWSETEX ;LGNNAM=ALICE"));
  // Just the first control record is moved; DROPPED=1 is lost. Its offset count of 5 is reset to 0
  // and YOFFSET is added.
  EXPECT_EQ(main.GetSectionSize("$IMGCTL$"), 1);
  EXPECT_EQ(main.GetProperty("$IMGCTL$", 0), Rec("YDOCLEN=8 ;YOFFCNT=0 ;YOFFSET=0"));
  EXPECT_EQ(main.GetSectionSize("$IMGDTA$"), 2);
  EXPECT_FALSE(main.IsSectionExist("IMGCTLINPUT"));
  EXPECT_FALSE(main.IsSectionExist("IMGDTAINPUT"));
  EXPECT_EQ(main.GetProperty("OTHER", 0), Rec("KEEP=1"));

  const QVIniPlus notice = Sent(2);
  EXPECT_EQ(notice.GetProperty("INFO", 0), Rec("FUNNAM=NTECOIMG ;LGNNAM=ALICE"));
  EXPECT_EQ(notice.GetProperty("NTBUSMODY", 0), Rec("BUSCOD=N36110 ;BUSMOD=00001"));
  EXPECT_EQ(notice.GetProperty("NTECOIMGX1", 0),
            Rec("OPRTYP=ABC ;ATHSET=S9 ;YURREF=REF1 ;UPLTYP=I"));
  // The replies to the permission check and to the notice are not merged into the response.
  EXPECT_EQ(response_.ToString(), Packet({{"HUNEWSETZ", {Rec("SETFID=S9")}}}).ToString());
}

TEST_F(FileSetImagesTest, UpdateMovesTheSetRecordAndAnnouncesTheCallersSet) {
  ScriptHost();
  ASSERT_EQ(accounts_.Execute("HUNEWSETEXUPD", Request(kSet), response_, error_), 0) << error_;
  ASSERT_EQ(Codes(), (std::vector<std::string>{"NTECOAUT", "HUSETUPD", "NTECOIMG"}));
  const QVIniPlus main = Sent(1);
  EXPECT_FALSE(main.IsSectionExist("HUNEWSETX"));
  // The set record moves to HUIMGUPDX. The second one, EXTRA=1, is dropped here, although a new
  // set sends it on.
  ASSERT_EQ(main.GetSectionSize("HUIMGUPDX"), 1);
  QVProperty set = main.GetProperty("HUIMGUPDX", 0);
  // The caller's N becomes A for an update, while SETFID is kept because it names the set to
  // extend.
  EXPECT_EQ(set["OPRCOD"], "A");
  EXPECT_EQ(set["SETFID"], "OLD");
  // The number comes from the request, since the set already exists, and UPLTYP is A instead of I.
  EXPECT_EQ(Sent(2).GetProperty("NTECOIMGX1", 0),
            Rec("OPRTYP=ABC ;ATHSET=OLD ;YURREF=REF1 ;UPLTYP=A"));
}

TEST_F(FileSetImagesTest, FieldsAreCheckedByTheirByteLengths) {
  const std::string chinese = Cp936(u8"业务");  // four bytes
  struct Case {
    std::string field, value;
    bool update;
    std::string message;  // empty: passes
  };
  // BUSMOD may have five bytes, so the four bytes of the Chinese text pass. YURREF may have 30,
  // and OPRTYP must have exactly three. The SETFID rows run as updates, the case in which the
  // caller's number is used; there it may have 40 bytes and must not be empty.
  const Case cases[] = {
      {"BUSMOD", "12345", false, ""},
      {"BUSMOD", chinese, false, ""},
      {"BUSMOD", "123456", false, Cp936(u8"业务模式字段BUSMOD输入有误。")},
      {"BUSMOD", "", false, Cp936(u8"业务模式字段BUSMOD输入有误。")},
      {"YURREF", std::string(30, 'r'), false, ""},
      {"YURREF", std::string(31, 'r'), false, Cp936(u8"业务参考号字段YURREF输入有误。")},
      {"YURREF", "", false, Cp936(u8"业务参考号字段YURREF输入有误。")},
      {"OPRTYP", "AB", false, Cp936(u8"操作类型字段OPRTYP输入有误。")},
      {"OPRTYP", "ABCD", false, Cp936(u8"操作类型字段OPRTYP输入有误。")},
      {"SETFID", std::string(40, 's'), true, ""},
      {"SETFID", std::string(41, 's'), true, Cp936(u8"文件套号SETFID输入有误。")},
      {"SETFID", "", true, Cp936(u8"文件套号SETFID输入有误。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + "=" + c.value);
    com_.Reset();
    // The reset removed the scripted replies as well, so they are set up again for each case.
    ScriptHost();
    QVIniPlus request = Request(kSet);
    request["HUNEWSETX"][0][c.field] = c.value;
    QVString error;
    QVIniPlus response;
    const int result = accounts_.NewFileSetEx(request, response, error, c.update);
    if (c.message.empty()) {
      EXPECT_EQ(result, 0) << error;
    } else {
      EXPECT_EQ(result, -3);
      EXPECT_EQ(error, c.message);
      // The fields are checked before the permission is asked, so a refused request causes no
      // exchange at all.
      EXPECT_TRUE(com_.Requests(kComm).empty());
    }
  }
}

TEST_F(FileSetImagesTest, MissingSectionsAndTooManyDataRecordsAreRefused) {
  for (const char* section : {"HUNEWSETX", "IMGCTLINPUT", "IMGDTAINPUT"}) {
    QVIniPlus request = Request(kSet);
    request.DeleteSection(section);
    QVString error;
    EXPECT_EQ(accounts_.NewFileSetEx(request, response_, error, false), -3);
    // The text names the missing section, so the three refusals can be told apart.
    EXPECT_EQ(error, std::string("there is a lack of interface ") + section + "!");
  }
  // The limit of 651 data records is inclusive: 652 are refused before any exchange, and 651 all
  // reach the host below.
  EXPECT_EQ(accounts_.NewFileSetEx(Request(kSet, 652), response_, error_, false), -3);
  EXPECT_EQ(error_, Cp936(u8"数据接口最大可以传651个，超过请调用添加接口。"));
  EXPECT_TRUE(com_.Requests(kComm).empty());
  EXPECT_TRUE(response_.empty());

  ScriptHost();
  ASSERT_EQ(accounts_.NewFileSetEx(Request(kSet, 651), response_, error_, false), 0) << error_;
  EXPECT_EQ(Sent(1).GetSectionSize("$IMGDTA$"), 651);
}

TEST_F(FileSetImagesTest, APermissionOtherThanExactlyYRefusesBeforeTheMainCall) {
  // A lower-case y, an N and a reply without the section all count as refused; anything but Y
  // stops the call.
  for (const std::string reply : {"[NTECOAUTZ1]\r\nAUTFLG=y ;\r\n",
                                  "[NTECOAUTZ1]\r\nAUTFLG=N ;\r\n", "[OTHER]\r\nA=1 ;\r\n"}) {
    SCOPED_TRACE(reply);
    com_.Reset();
    com_.On(kComm, "NTECOAUT").Reply(reply);
    QVString error;
    // A refused permission gives -9, unlike the -3 of a bad input and the -1 of a failed exchange.
    EXPECT_EQ(accounts_.NewFileSetEx(Request(kSet), response_, error, false), -9);
    EXPECT_EQ(error, Cp936(u8"权限检查不通过！"));
    EXPECT_EQ(Codes(), std::vector<std::string>{"NTECOAUT"});
  }
}

TEST_F(FileSetImagesTest, HostFailuresGiveTheirTextAndAFailedNoticeKeepsTheMainReply) {
  com_.On(kComm, "NTECOAUT").Fail("permission host down");
  EXPECT_EQ(accounts_.NewFileSetEx(Request(kSet), response_, error_, false), -1);
  EXPECT_EQ(error_, "permission host down");

  com_.Reset();
  com_.On(kComm, "NTECOAUT").Reply(Packet({{"NTECOAUTZ1", {Rec("AUTFLG=Y")}}}));
  com_.On(kComm, "HUNEWSET").Reply("[OTHERZ]\r\nA=1 ;\r\n");
  com_.On(kComm, "NTECOIMG").Fail("notice host down");
  // The main call has succeeded by the time the notice fails, so -1 does not mean that the host
  // took nothing. The main reply stays in the response for the caller to see.
  EXPECT_EQ(accounts_.NewFileSetEx(Request(kSet), response_, error_, false), -1);
  EXPECT_EQ(error_, "notice host down");
  EXPECT_EQ(response_.GetField("OTHERZ", "A", 0), "1");
  // A main reply without HUNEWSETZ still leads to the notice, with an empty ATHSET.
  EXPECT_EQ(Sent(2).GetField("NTECOIMGX1", "ATHSET", 0), "");
}

TEST_F(FileSetImagesTest, WithoutInfoTheSideRequestsCarryTheTransactionNameAlone) {
  ScriptHost();
  QVIniPlus request = Request(kSet);
  // With no INFO to copy, the side requests get a record holding FUNNAM alone.
  request.DeleteSection("INFO");
  // Three old records against two moved ones leave one over, which shows that the section is
  // neither cleared nor appended to. HUNEWCON treats the caller's $IMGDTA$ differently and
  // appends.
  request.SetVecProperty("$IMGDTA$", Table({Rec("OLD=1"), Rec("OLD=2"), Rec("OLD=3")}));
  ASSERT_EQ(accounts_.NewFileSetEx(request, response_, error_, false), 0) << error_;
  EXPECT_EQ(Sent(0).GetProperty("INFO", 0), Rec("FUNNAM=NTECOAUT"));
  EXPECT_EQ(Sent(2).GetProperty("INFO", 0), Rec("FUNNAM=NTECOIMG"));
  // The moved records replace the leading records of a section the caller sent; the rest stay.
  const QVIniPlus main = Sent(1);
  EXPECT_EQ(main.GetSectionSize("$IMGDTA$"), 3);
  EXPECT_EQ(main.GetProperty("$IMGDTA$", 0), Rec("YDOCDTA=QUJD"));
  EXPECT_EQ(main.GetProperty("$IMGDTA$", 2), Rec("OLD=3"));
}

}  // namespace
