// QVGroupPayMgr against the QVCom double: the limit flags joined and checked, the amounts of set
// flags, the period, the cancellation, the listing with its sub-account filter and split flags,
// and the continuation section dropped after every served call.
#include "sdk/business/payments/group_pay_mgr.h"

#include <string>

#include "payments_fixture.h"

namespace {

using payments_test::Call;
using payments_test::kComm;
using payments_test::SectionNames;

// Runs QVGroupPayMgr against scripted host replies. On the way out, adding and changing a limit
// join four flags into BITMAP after checking the flags, their amounts and the period; on the way
// back, the listing splits BITMAP into flags again. Setting() supplies a valid period so that each
// case shows only the fields it is about. Checks that refuse a request are paired with a count of
// sent requests, to show that the host was not reached.
class GroupPayMgrTest : public payments_test::PaymentsFixture {
 protected:
  GroupPayMgrTest() {
    for (const char* code : {"NTLMTADD", "NTLMTUPD", "NTLMTCNL", "NTQRYLMT"}) Define(code);
  }

  // A setting with a valid period and the given fields of record 0 of the section.
  static QVIniPlus Setting(const std::string& section,
                           std::initializer_list<std::pair<const char*, const char*>> fields) {
    QVIniPlus request;
    request.PutField(section, "PTCSTD", "20240101", 0);
    request.PutField(section, "PTCEDD", "20241231", 0);
    // The given fields are put in after the period, so a case can replace PTCSTD or PTCEDD by
    // naming it.
    for (const auto& [field, value] : fields) request.PutField(section, field, value, 0);
    return request;
  }

  QVGroupPayMgr manager_;
};

TEST_F(GroupPayMgrTest, NamesUnservedNamesAndMissingSections) {
  EXPECT_EQ(manager_.FunctionList(), "SDKNTLMTADD ;SDKNTLMTCNL ;SDKNTLMTUPD ;SDKNTQRYLMT");
  Call unserved = Run(manager_, "NTLMTADD", "");
  EXPECT_EQ(unserved.result, -9);
  // Only the presence of the name is checked, not the whole message.
  EXPECT_NE(unserved.error.find("NTLMTADD"), std::string::npos);
  // Adding and changing have sections of their own, and one does not stand in for the other.
  ExpectMissingSections(manager_, {{"SDKNTLMTADD", "[NTLMTUPDX]\r\nA=1\r\n", "NTLMTADDX"},
                                   {"SDKNTLMTUPD", "[NTLMTADDX]\r\nA=1\r\n", "NTLMTUPDX"},
                                   {"SDKNTLMTCNL", "", "NTLMTCNLX"},
                                   {"SDKNTQRYLMT", "", "NTQRYLMTX"}});
}

TEST_F(GroupPayMgrTest, FlagsAreJoinedIntoTheBitmap) {
  struct Case {
    std::string label;
    std::initializer_list<std::pair<const char*, const char*>> fields;
    std::string bitmap;
  };
  // Each empty flag becomes N and the four are joined in order, replacing any BITMAP the caller
  // gave. Flags 2 and 4 set, with DAYLMT and PERLM2 as their amounts, give NYNY. Blanks are copied
  // into the result, so it can be longer than four characters: a first flag of N between blanks
  // gives six. A Y with a blank before it passes the flag check but does not count as set when
  // amounts are required.
  const Case cases[] = {
      {"all empty, a caller's bitmap", {{"BITMAP", "YYYY"}}, "NNNN"},
      {"two set", {{"BITMA2", "Y"}, {"BITMA4", "Y"}, {"DAYLMT", "5"}, {"PERLM2", "6"}}, "NYNY"},
      {"blanks kept", {{"BITMA1", " N "}}, " N NNN"},
      {"a blank Y needs no amount", {{"BITMA3", " Y"}}, "NN YN"},
  };
  com_.On(kComm, "NTLMTUPD").Always().Reply("[NTLMTUPDZ]\r\nA=1\r\n[CLTDALCOD]\r\nDALCOD=N\r\n");
  // The index also picks the sent request, which works because each case sends exactly one.
  for (size_t i = 0; i < std::size(cases); ++i) {
    Call call = Run(manager_, "SDKNTLMTUPD", Setting("NTLMTUPDX", cases[i].fields));
    ASSERT_EQ(call.result, 0) << cases[i].label << ": " << call.error;
    EXPECT_EQ(SentRawValue(i, "BITMAP"), cases[i].bitmap) << cases[i].label;
    EXPECT_EQ(SectionNames(call.reply), "NTLMTUPDZ");
  }
  // The flags themselves are filled in too, not just the joined field: BITMA4 was never given in
  // the first case.
  EXPECT_EQ(SentField(0, "NTLMTUPDX", "BITMA4"), "N");
  EXPECT_EQ(SentCode(0), "NTLMTUPD");
}

TEST_F(GroupPayMgrTest, RefusalsInTheirOrder) {
  // All flags are validated before any amount is looked at: an X in the third flag wins over the
  // missing amount of the first. Amounts then follow flag order, so flags 1 and 2 together give
  // SDKLM07 rather than SDKLM04, and they come before the period, as the row with an empty PTCSTD
  // shows. Each row is otherwise valid.
  ExpectFieldRefusals(manager_, "SDKNTLMTADD", Setting("NTLMTADDX", {}), "NTLMTADDX",
                      {{"lower-case y", {{"BITMA2", "y"}}, "SDKLM03"},
                       {"X before a missing amount", {{"BITMA1", "Y"}, {"BITMA3", "X"}}, "SDKLM03"},
                       {"two missing amounts", {{"BITMA1", "Y"}, {"BITMA2", "Y"}}, "SDKLM07"},
                       {"daily", {{"BITMA2", "Y"}}, "SDKLM04"},
                       {"first period", {{"BITMA3", "Y"}}, "SDKLM05"},
                       {"second period", {{"BITMA4", "Y"}, {"PTCSTD", ""}}, "SDKLM06"},
                       {"no start", {{"PTCSTD", ""}}, "QVCO004"},
                       {"impossible end", {{"PTCEDD", "20240230"}}, "QVCO005"},
                       {"end a day early", {{"PTCEDD", "20231231"}}, "SDKLM02"}});
  // A section without records is not reported as missing; with no flag set, the first thing to
  // fail is the start date.
  EXPECT_EQ(Run(manager_, "SDKNTLMTADD", "[NTLMTADDX]\r\n").error, "QVCO004");
  EXPECT_EQ(SentCount(), 0u);

  // A period that starts and ends on the same day is allowed, the limit just beside the refused
  // case above.
  com_.On(kComm, "NTLMTADD").Reply("[NTLMTADDZ]\r\n");
  EXPECT_EQ(Run(manager_, "SDKNTLMTADD", Setting("NTLMTADDX", {{"PTCEDD", "20240101"}})).result, 0);
}

TEST_F(GroupPayMgrTest, CancellationAndFailuresLoseTheContinuationSection) {
  // Fields of a cancellation are passed on as given, unknown ones included, and only the
  // continuation section is taken out of the reply.
  com_.On(kComm, "NTLMTCNL").Reply("[NTLMTCNLZ]\r\nA=1\r\n[CLTDALCOD]\r\nDALCOD=N\r\n");
  Call call = Run(manager_, "SDKNTLMTCNL", "[NTLMTCNLX]\r\nSUBACC=1 ;X=2\r\n");
  EXPECT_EQ(call.result, 0);
  EXPECT_EQ(SectionNames(call.reply), "NTLMTCNLZ");
  EXPECT_EQ(Sent(0).GetProperty("NTLMTCNLX", 0).ToString(" ;", false, true), "SUBACC=1 ;X=2");

  com_.On(kComm, "NTQRYLMT").Fail("host is down");
  Call failed = Run(manager_, "SDKNTQRYLMT", "[NTQRYLMTX]\r\nSUBACC=1 ;SUBBBK=75\r\n");
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "host is down");
  EXPECT_FALSE(failed.reply.IsSectionExist("CLTDALCOD"));
}

TEST_F(GroupPayMgrTest, TheListingCompletesItsFilterAndSplitsTheFlags) {
  // The first record has a four-character BITMAP, the second one of three characters beside a flag
  // of its own, and the third none, so that each way through the split is taken once.
  com_.On(kComm, "NTQRYLMT")
      .Reply(
          "[NTQRYLMTZ]\r\nBITMAP=YNYN ;USELM1=1 ;USELM2=2 ;SGLLMT=5\r\n"
          "BITMAP=YNY ;BITMA1=Q\r\nNOMAP=1\r\n[CLTDALCOD]\r\nDALCOD=N\r\n")
      .Reply("[OTHER]\r\nA=1\r\n");
  Call call = Run(manager_, "SDKNTQRYLMT", "[NTQRYLMTX]\r\nSUBBBK=75 ;X=1\r\n");
  ASSERT_EQ(call.result, 0) << call.error;
  // Without a sub-account the filter asks for all: SUBACC becomes 35 asterisks and SUBBBK two,
  // overwriting the 75 that was given.
  EXPECT_EQ(SentField(0, "NTQRYLMTX", "SUBACC"), std::string(35, '*'));
  EXPECT_EQ(SentField(0, "NTQRYLMTX", "SUBBBK"), "**");
  EXPECT_EQ(SectionNames(call.reply), "NTQRYLMTZ");
  const QVPropertyVector& settings = call.reply["NTQRYLMTZ"];
  ASSERT_EQ(settings.size(), 3u);
  // BITMAP gives way to the four flags, and USELM1 and USELM2 are removed; SGLLMT stays.
  EXPECT_EQ(settings[0].ToString(" ;", false, true),
            "BITMA1=Y ;BITMA2=N ;BITMA3=Y ;BITMA4=N ;SGLLMT=5");
  // A map of three characters is dropped without being split, so the record keeps its own BITMA1
  // of Q.
  EXPECT_EQ(settings[1].ToString(" ;", false, true), "BITMA1=Q");
  EXPECT_EQ(settings[2].ToString(" ;", false, true), "NOMAP=1");

  // With a sub-account given, the filter is sent as it is. The host's reply lacks the list
  // section, which must then appear empty.
  Call none = Run(manager_, "SDKNTQRYLMT", "[NTQRYLMTX]\r\nSUBACC=1 ;SUBBBK=75\r\n");
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(SentField(1, "NTQRYLMTX", "SUBACC"), "1");
  EXPECT_TRUE(none.reply.IsSectionExist("NTQRYLMTZ"));
  EXPECT_TRUE(none.reply["NTQRYLMTZ"].empty());

  // Once a sub-account is named, a branch of blanks is refused with SDKLM08, and the count stays
  // at the two earlier requests.
  QVIniPlus blankBranch;
  blankBranch.PutField("NTQRYLMTX", "SUBACC", "1", 0);
  blankBranch.PutField("NTQRYLMTX", "SUBBBK", "  ", 0);
  EXPECT_EQ(Run(manager_, "SDKNTQRYLMT", blankBranch).error, "SDKLM08");
  EXPECT_EQ(SentCount(), 2u);
}

}  // namespace
