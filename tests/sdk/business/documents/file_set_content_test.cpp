// SDKHUNEWCON and SDKHUUPDCON against the QVCom double: the header checks and completion, the
// moved data and control records, the advanced FILSET of the response, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "documents_fixture.h"
#include "sdk/hostcall/global_var.h"

namespace {

using namespace documents_test;

// These fields are enough for both functions to accept a header. Tests append further fields or
// replace single ones, so a refusal can be traced to the field they changed.
constexpr char kHeader[] = "FILNAM=a.pdf ;FILTYP=pdf ;SETFID=S1 ;FILEID=F1 ;FILLEN=9000";

// One set of names per function lets the same test body run for both. The tests also compare
// addresses with &kNew to choose the expected text, so they must use these two objects and not
// copies.
struct Names {
  const char* function;
  const char* header;
  const char* transaction;
};
const Names kNew{"SDKHUNEWCON", "HUNEWCONY1", "HUNEWCON"};
const Names kUpdate{"SDKHUUPDCON", "HUUPDCONY1", "HUUPDCON"};

class FileSetContentTest : public DocumentsFixture {
 protected:
  // The default length matches the data: the two YDOCDTA texts have 8 and 6 characters, together
  // 14. SECOND=1 and OLD=1 are there to show what happens to a further header record and to a
  // $IMGDTA$ section the caller already sent.
  static QVIniPlus Request(const Names& names, const std::string& header,
                           const std::string& length = "14") {
    return Packet({{"INFO", {Rec(std::string("FUNNAM=") + names.function)}},
                   {names.header, {Rec(header), Rec("SECOND=1")}},
                   {"IMGDTAINPUT", {Rec("YDOCDTA=QUJDREVG ;OWN=1"), Rec("YDOCDTA=R0hJSk")}},
                   {"IMGCTLINPUT", {Rec("YDOCLEN=" + length + " ;EXTRA=e")}},
                   {"$IMGDTA$", {Rec("OLD=1")}}});
  }

  int Run(const Names& names, const QVIniPlus& request) {
    return accounts_.Execute(names.function, request, response_, error_);
  }
};

TEST_F(FileSetContentTest, NewContentIsSentWithItsCompletedHeaderAndTheResponseAdvancesFilset) {
  com_.On(kComm, "HUNEWCON")
      .Reply(
          "[CLTDALCOD]\r\nDALCOD=Y ;\r\n[HUNEWCONY1]\r\nHOST=1 ;\r\nHOST=2 ;\r\n[Z]\r\nA=1 ;\r\n");
  error_ = "kept";
  // The header carries values of its own for fields that the completion sets, to show which of
  // them survive.
  ASSERT_EQ(Run(kNew, Request(kNew, std::string(kHeader) + " ;SETFLG=Q ;DELDAT=1 ;BBKNBR=1 ;"
                                                           "USRNBR=X ;DELTYP=9 ;MAGTYP=1")),
            0);
  // Success does not clear the error text, so callers have to go by the result.
  EXPECT_EQ(error_, "kept");
  ASSERT_EQ(Codes(), std::vector<std::string>{"HUNEWCON"});
  EXPECT_EQ(Mode(0), 2031);
  const QVIniPlus sent = Sent(0);
  // The caller's SETFLG=Q stays, while DELDAT, BBKNBR, USRNBR, DELTYP and MAGTYP are overwritten
  // with the server date, the logged-in user and fixed values. A missing FILSET starts at 0, and
  // missing PISNBR and PISTYP are sent as empty fields.
  EXPECT_EQ(sent.GetProperty("HUNEWCONY1", 0),
            Rec(std::string(kHeader) +
                " ;FILSET=0 ;PISNBR= ;PISTYP= ;SETFLG=Q ;ZIPFLG=N ;"
                "CODFLG=N ;CTLFLG=Y ;DELDAT=" +
                g_GlobalVar->GetDate() + " ;BBKNBR=999 ;USRNBR=U0001 ;DELTYP=0 ;MAGTYP=14"));
  EXPECT_EQ(sent.GetProperty("HUNEWCONY1", 1), Rec("SECOND=1"));
  // The records of IMGDTAINPUT are appended behind the caller's own $IMGDTA$ record: 1 + 2 = 3.
  ASSERT_EQ(sent.GetSectionSize("$IMGDTA$"), 3);
  EXPECT_EQ(sent.GetProperty("$IMGDTA$", 0), Rec("OLD=1"));
  EXPECT_EQ(sent.GetProperty("$IMGDTA$", 1), Rec("YDOCDTA=QUJDREVG ;OWN=1"));
  EXPECT_EQ(sent.GetProperty("$IMGCTL$", 0), Rec("YDOCLEN=14 ;EXTRA=e"));
  EXPECT_FALSE(sent.IsSectionExist("IMGDTAINPUT"));
  EXPECT_FALSE(sent.IsSectionExist("IMGCTLINPUT"));
  EXPECT_TRUE(sent.IsSectionExist("INFO"));

  EXPECT_FALSE(response_.IsSectionExist("CLTDALCOD"));
  // The division is whole-numbered, 14 / 4 = 3 and 3 * 3 = 9, and the result is added to the
  // FILSET that was sent, here 0.
  EXPECT_EQ(response_.GetField("HUNEWCONY1", "FILSET", 0), "9");  // 14 / 4 * 3
  // The first header record of the reply gives way to the one that was sent, so HOST=1 is gone;
  // the host's second record stays.
  EXPECT_EQ(response_.GetField("HUNEWCONY1", "HOST", 0), "");
  EXPECT_EQ(response_.GetProperty("HUNEWCONY1", 1), Rec("HOST=2"));
  EXPECT_EQ(response_.GetField("Z", "A", 0), "1");
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(FileSetContentTest, UpdateMarksTheHeaderAndAdvancesTheCallersFilset) {
  com_.On(kComm, "HUUPDCON").Reply("[Z]\r\nA=1 ;\r\n");
  // The data has 4000 + 1000 = 5000 characters, which YDOCLEN has to match.
  QVIniPlus request = Packet(
      {{kUpdate.header, {Rec(std::string(kHeader) + " ;FILSET=100 ;OPRCOD=N ;UPDFLG=B")}},
       {"IMGDTAINPUT",
        {Rec("YDOCDTA=" + std::string(4000, 'A')), Rec("YDOCDTA=" + std::string(1000, 'B'))}},
       {"IMGCTLINPUT", {Rec("YDOCLEN=5000")}}});
  ASSERT_EQ(Run(kUpdate, request), 0) << error_;
  EXPECT_EQ(Codes(), std::vector<std::string>{"HUUPDCON"});
  EXPECT_EQ(Mode(0), 2031);
  QVProperty sent = Sent(0).GetProperty("HUUPDCONY1", 0);
  // The host gets the offset at which this piece starts; the advanced value appears in the
  // response alone.
  EXPECT_EQ(sent["FILSET"], "100");
  EXPECT_EQ(sent["OPRCOD"], "A");
  EXPECT_EQ(sent["UPDFLG"], "A");
  QVProperty returned = response_.GetProperty("HUUPDCONY1", 0);
  // 5000 / 4 * 3 = 3750, added to the caller's 100. The reply had no HUUPDCONY1, so the header is
  // put into the response even then, ready for the caller's next piece.
  EXPECT_EQ(returned["FILSET"], "3850");
  EXPECT_EQ(returned["OPRCOD"], "A");
  EXPECT_EQ(returned["UPDFLG"], "A");

  com_.Reset();
  com_.On(kComm, "HUUPDCON").Reply("[Z]\r\nA=1 ;\r\n");
  // This header has neither OPRCOD nor UPDFLG: both are added when absent, just as they are
  // overwritten when present.
  ASSERT_EQ(Run(kUpdate, Request(kUpdate, kHeader)), 0) << error_;
  EXPECT_EQ(Sent(0).GetField("HUUPDCONY1", "OPRCOD", 0), "A");
  EXPECT_EQ(Sent(0).GetField("HUUPDCONY1", "UPDFLG", 0), "A");
}

TEST_F(FileSetContentTest, HeaderFieldsAreCheckedWithEachFunctionsTexts) {
  struct Case {
    std::string field, value, newMessage, updateMessage;  // empty messages: passes
  };
  const std::string filnamNew = Cp936(u8"字段FILNAM错误为空. ");
  const std::string filnamUpd = Cp936(u8"字段FILNAM错误. ");
  const std::string setfidNew = Cp936(u8"字段SETFID错误. ");
  const std::string setfidUpd = Cp936(u8"字段SETFID错误为空. ");
  const std::string fileidNew = Cp936(u8"字段FILEID错误. ");
  const std::string fileidUpd = Cp936(u8"字段FILEID错误为空. ");
  const std::string fillenNew = Cp936(u8"字段FILLEN错误为空. ");
  const std::string fillenUpd = Cp936(u8"字段FILLEN错误. ");
  const std::string filtyp = Cp936(u8"字段FILTYP错误. ");
  const std::string filset = Cp936(u8"字段FILSET错误. ");
  // Lengths are counted in bytes. FILNAM may have 255, and 256 bytes of \xb0 are refused although
  // they make only 128 double-byte characters. Nine zeros pass as FILSET and ten do not. The two
  // functions word some refusals differently, so each row holds both texts.
  const Case cases[] = {
      {"FILNAM", std::string(255, 'n'), "", ""},
      {"FILNAM", std::string(256, 'n'), filnamNew, filnamUpd},
      {"FILNAM", std::string(256, '\xb0'), filnamNew, filnamUpd},
      {"FILNAM", "", filnamNew, filnamUpd},
      {"FILTYP", std::string(11, 't'), filtyp, filtyp},
      {"FILTYP", "", filtyp, filtyp},
      {"SETFID", std::string(41, 's'), setfidNew, setfidUpd},
      {"SETFID", "", setfidNew, setfidUpd},
      {"FILEID", std::string(41, 'f'), fileidNew, fileidUpd},
      {"FILEID", "", fileidNew, fileidUpd},
      {"FILLEN", std::string(10, '1'), fillenNew, fillenUpd},
      {"FILLEN", "", fillenNew, fillenUpd},
      {"FILSET", std::string(9, '0'), "", ""},
      {"FILSET", std::string(10, '0'), filset, filset},
      {"PISNBR", "12345", Cp936(u8"字段PISNBR超长. "), Cp936(u8"字段PISNBR超长. ")},
      {"PISTYP", "AB", Cp936(u8"字段PISTYP超长. "), Cp936(u8"字段PISTYP超长. ")},
  };
  com_.On(kComm, "*").Always().Reply("[Z]\r\nA=1 ;\r\n");
  for (const Names* names : {&kNew, &kUpdate}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(names->function) + " " + c.field + "=" + c.value);
      QVIniPlus request = Request(*names, kHeader);
      // One field of an otherwise valid header is replaced, so no other check can give the
      // message.
      request[names->header][0][c.field] = c.value;
      const std::string& message = names == &kNew ? c.newMessage : c.updateMessage;
      // A successful call leaves error_ as it was, so the text of the previous case would
      // otherwise fail the passing rows.
      error_.clear();
      response_.clear();
      EXPECT_EQ(Run(*names, request), message.empty() ? 0 : -3);
      EXPECT_EQ(error_, message);
    }
  }
  error_.clear();
  // Without the header section the refusal names the section, which differs between the functions.
  EXPECT_EQ(Run(kNew, Packet({{"INFO", {Rec("A=1")}}})), -3);
  EXPECT_EQ(error_, "there is a lack of interface HUNEWCONY1!");
  EXPECT_EQ(Run(kUpdate, Packet({{"INFO", {Rec("A=1")}}})), -3);
  EXPECT_EQ(error_, "there is a lack of interface HUUPDCONY1!");
}

TEST_F(FileSetContentTest, DataAndControlRecordsAreCheckedAfterTheHeader) {
  const std::string countNew = Cp936(u8"数据接口IMGDTAINPUT可以传1 - 450个，超过请检查。");
  const std::string countUpd = Cp936(u8"数据接口可以传1-450，超过请检查。");
  com_.On(kComm, "*").Always().Reply("[Z]\r\nA=1 ;\r\n");
  for (const Names* names : {&kNew, &kUpdate}) {
    SCOPED_TRACE(names->function);
    const std::string& count = names == &kNew ? countNew : countUpd;
    QVIniPlus request = Request(*names, kHeader);
    // No section, a section without records and 451 records all give the same text about the
    // allowed count.
    request.DeleteSection("IMGDTAINPUT");
    EXPECT_EQ(Run(*names, request), -3);
    EXPECT_EQ(error_, count);
    request.SetVecProperty("IMGDTAINPUT", Table({}));
    EXPECT_EQ(Run(*names, request), -3);
    EXPECT_EQ(error_, count);
    // YDOCLEN still says 14 here, although the records hold 451 * 4 = 1804 characters. That the
    // count text comes back shows that the count is checked before the lengths.
    request.SetVecProperty("IMGDTAINPUT", Table(Records(451, "YDOCDTA", "QUJD")));
    EXPECT_EQ(Run(*names, request), -3);
    EXPECT_EQ(error_, count);
    request.SetVecProperty("IMGDTAINPUT", Table(Records(450, "YDOCDTA", "QUJD")));
    // The largest allowed count has 450 * 4 = 1800 characters, and the stated length must follow
    // or the call would fail on the mismatch.
    request["IMGCTLINPUT"][0]["YDOCLEN"] = "1800";
    EXPECT_EQ(Run(*names, request), 0) << error_;

    request = Request(*names, kHeader);
    // One empty record among filled ones is enough for a refusal.
    request["IMGDTAINPUT"][1]["YDOCDTA"] = "";
    EXPECT_EQ(Run(*names, request), -3);
    EXPECT_EQ(error_, Cp936(u8"YDOCDTA 字段长度不能为0."));

    // The length is read as a number and may be hexadecimal with either case of the prefix: 0xE is
    // 14.
    for (const std::string& length : {"14", "0xE", "0XE"}) {
      EXPECT_EQ(Run(*names, Request(*names, kHeader, length)), 0) << length;
    }
    EXPECT_EQ(Run(*names, Request(*names, kHeader, "15")), -3);
    // The text ends with the counted length, 14, not with the stated 15.
    EXPECT_EQ(error_, Cp936(u8"字段YDOCLEN长度与输入数据长度不匹配. ") + "14");
    request = Request(*names, kHeader);
    // A missing control section is reported as an empty YDOCLEN, not as a missing interface.
    request.DeleteSection("IMGCTLINPUT");
    EXPECT_EQ(Run(*names, request), -3);
    EXPECT_EQ(error_, Cp936(u8"字段YDOCLEN错误为空. "));
  }
}

TEST_F(FileSetContentTest, AFailedExchangeGivesItsTextAndLeavesTheResponse) {
  com_.On(kComm, "HUNEWCON").Fail("host down");
  response_.PutField("KEPT", "A", "1", 0);
  // The response is written after a successful exchange, so what the caller had in it survives the
  // failure.
  EXPECT_EQ(Run(kNew, Request(kNew, kHeader)), -1);
  EXPECT_EQ(error_, "host down");
  EXPECT_EQ(response_.GetField("KEPT", "A", 0), "1");
}

}  // namespace
