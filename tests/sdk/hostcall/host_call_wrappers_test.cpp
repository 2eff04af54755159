// The host-call wrappers against the QVCom double: continuation over several exchanges, paging,
// the exchange bound and the repeated resume key, the frequency check and stamp around the call,
// the field check and host failures returned as text. Golden record texts pin what is sent.
#include "sdk/hostcall/host_call_wrappers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_call_fixture.h"

namespace {

using hostcall_test::kSdk0026Text;
using qvtest::qvcom_entry::kComm;

// Runs the wrappers against scripted host replies and compares three things: the returned text,
// which is empty on success, the packets sent, and what has gathered in the reply. EasyComm
// repeats the call while the host asks for it, the paged wrappers follow a resume key, and the
// once wrappers make a single exchange. Around these loops stand the frequency check and, before
// anything is sent, the field check. Several tests set an interval of 2000 ms only to see
// afterwards whether a call left a stamp. The manual clock stands still unless moved, so a stamp
// keeps its effect until the end of a test.
class HostCallWrappersTest : public hostcall_test::HostCallFixture {
 protected:
  // Without these definitions the field check would refuse both codes with QVCN041 before anything
  // is sent.
  HostCallWrappersTest() {
    Define("NTQACINF");
    Define("NTQRYSTY");
  }

  std::vector<std::string> SentTexts() const {
    std::vector<std::string> texts;
    for (const auto& request : com_.Requests(kComm)) texts.push_back(request.text);
    return texts;
  }

  // A page of the paged query NTQRYSTY: one record and the resume key CONKEY (none when empty).
  static std::string Page(const std::string& record, const std::string& key) {
    std::string text = "[NTQRYSTYZ]\r\n" + record + "\r\n";
    // An empty key leaves out the whole section, which is how a scripted last page looks.
    if (!key.empty()) text += "[NTQRYSTYY]\r\nCONKEY=" + key + "\r\n";
    return text;
  }
};

TEST_F(HostCallWrappersTest, AContinuedQueryCollectsTheRepliesOfEveryExchange) {
  com_.On(kComm, "NTQACINF")
      .Reply(
          "[CLTDALCOD]\r\nDALCOD=Y\r\n[NTQACINFX]\r\nACCNBR=1 ;CONKEY=K1\r\n"
          "[NTQACINFZ]\r\nBAL=10\r\n")
      .Reply(
          "[CLTDALCOD]\r\nDALCOD=Y\r\n[NTQACINFX]\r\nACCNBR=1 ;CONKEY=K2\r\n"
          "[NTQACINFZ]\r\nBAL=20\r\n[OTHERZ]\r\nX=1\r\n")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[NTQACINFZ]\r\nBAL=30\r\n");
  QVIniPlus request;
  request.PutField("NTQACINFX", "ACCNBR", "1", 0);
  request.PutField("EXTRAX", "A", "1", 0);
  QVIniPlus reply;
  // A record from before the call: EasyComm appends to the reply, so BAL=0 must still stand ahead
  // of 10, 20 and 30.
  reply.PutField("NTQACINFZ", "BAL", "0", 0);

  EXPECT_EQ(EasyComm("NTQACINF", request, reply, true), "");

  // The first exchange sends the caller's request; the next ones the host's echo of the
  // request's sections only (EXTRAX is not echoed, OTHERZ was never a request section).
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{
                             "[EXTRAX]\r\nA=1\r\n[NTQACINFX]\r\nACCNBR=1\r\n",
                             "[NTQACINFX]\r\nACCNBR=1 ;CONKEY=K1\r\n",
                             "[NTQACINFX]\r\nACCNBR=1 ;CONKEY=K2\r\n",
                         }));
  EXPECT_EQ(com_.Requests(kComm)[0].mode, COMM_MODE_NORMAL);
  // The caller's own request object is changed by the call: after the first continuation it holds
  // the echoed sections, and EXTRAX is gone.
  EXPECT_FALSE(request.IsSectionExist("EXTRAX"));
  EXPECT_EQ(reply.ToString(),
            "[CLTDALCOD]\r\nDALCOD=Y\r\nDALCOD=Y\r\nDALCOD=N\r\n"
            "[NTQACINFX]\r\nACCNBR=1 ;CONKEY=K1\r\nACCNBR=1 ;CONKEY=K2\r\n"
            "[NTQACINFZ]\r\nBAL=0\r\nBAL=10\r\nBAL=20\r\nBAL=30\r\n"
            "[OTHERZ]\r\nX=1\r\n");
  // Every buffer the three exchanges opened at the binding has been released.
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

TEST_F(HostCallWrappersTest, OnlyAContinuationValueOfExactlyYContinues) {
  for (const std::string value : {"y", "YES", "N", ""}) {
    SCOPED_TRACE("[" + value + "]");
    // The requests of the previous value must go, or the count of one below would fail from the
    // second round on.
    com_.Reset();
    com_.On(kComm, "NTQACINF").Always().Reply("[CLTDALCOD]\r\nDALCOD=" + value + "\r\n");
    QVIniPlus request;
    request.PutField("NTQACINFX", "ACCNBR", "1", 0);
    QVIniPlus reply;
    EXPECT_EQ(EasyComm("NTQACINF", request, reply, false), "");
    EXPECT_EQ(com_.Requests(kComm).size(), 1u);
  }
}

TEST_F(HostCallWrappersTest, AHostThatAlwaysContinuesIsStoppedAtTheBoundUnstamped) {
  // A small bound keeps the test short, as the scripted host would go on asking without end.
  SetSetting(kHostCallExchangeLimitSetting, "3");
  SetMinimumInterval(FREQ_QUERY, 2000);
  com_.On(kComm, "NTQACINF").Always().Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTQACINFZ]\r\nB=1\r\n");
  QVIniPlus request;
  request.PutField("NTQACINFX", "ACCNBR", "1", 0);
  QVIniPlus reply;

  EXPECT_EQ(EasyComm("NTQACINF", request, reply, true), ExchangeLimitMessage("NTQACINF", 3));
  EXPECT_EQ(ExchangeLimitMessage("NTQACINF", 3),
            "[EasyComm]The host asked for more than 3 exchanges of NTQACINF.");
  EXPECT_EQ(com_.Requests(kComm).size(), 3u);
  // The records collected up to the bound stay in the reply although the call returns an error.
  EXPECT_EQ(reply.GetSectionSize("NTQACINFZ"), 3);
  // A failed call leaves no stamp: the next one passes at once.
  EXPECT_EQ(CheckCallFrequencyByCode("NTQACINF"), "");
}

TEST_F(HostCallWrappersTest, TheBoundIsASettingOfTenThousandByDefault) {
  EXPECT_TRUE(platform::HasSettingDefault(kHostCallExchangeLimitSetting));
  EXPECT_EQ(HostCallExchangeLimit(), 10000);
  // Zero, a negative number and text that is no number all fall back to the default instead of
  // blocking every call or lifting the bound.
  for (const std::string bad : {"0", "-4", "many"}) {
    SetSetting(kHostCallExchangeLimitSetting, bad);
    EXPECT_EQ(HostCallExchangeLimit(), 10000) << bad;
  }
  SetSetting(kHostCallExchangeLimitSetting, "25");
  EXPECT_EQ(HostCallExchangeLimit(), 25);
}

TEST_F(HostCallWrappersTest, APagedQueryAsksWithAnEmptyKeyFirstAndFollowsTheKeys) {
  com_.On(kComm, "NTQRYSTY")
      .Reply(Page("N=1", "K1"))
      .Reply(Page("N=2", "K2"))
      .Reply(Page("N=3", ""));
  QVIniPlus request;
  request.PutField("NTQRYSTYX", "ACCNBR", "7", 0);
  // EasyCommPaged starts from the first page, so this key is overwritten with an empty one and
  // CALLER is never sent.
  request.PutField("NTQRYSTYY", "CONKEY", "CALLER", 0);
  QVIniPlus reply;

  // The empty sixth argument means that there is no second key, and so the packets carry CONKEY
  // alone. The third page brings no key, which ends the loop.
  EXPECT_EQ(EasyCommPaged("NTQRYSTY", request, reply, "NTQRYSTYY", "CONKEY", "", true), "");
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{
                             "[NTQRYSTYX]\r\nACCNBR=7\r\n[NTQRYSTYY]\r\nCONKEY=\r\n",
                             "[NTQRYSTYX]\r\nACCNBR=7\r\n[NTQRYSTYY]\r\nCONKEY=K1\r\n",
                             "[NTQRYSTYX]\r\nACCNBR=7\r\n[NTQRYSTYY]\r\nCONKEY=K2\r\n",
                         }));
  EXPECT_EQ(reply.GetSectionSize("NTQRYSTYZ"), 3);
  EXPECT_EQ(reply.GetField("NTQRYSTYZ", "N", 2), "3");
}

TEST_F(HostCallWrappersTest, PagedNextSendsTheCallersKeysAndWritesBothKeysAfterEachPage) {
  com_.On(kComm, "NTQRYSTY")
      .Reply("[NTQRYSTYY]\r\nCONKEY=K1 ;CONSEQ=S1\r\n")
      .Reply("[NTQRYSTYY]\r\nCONKEY=K2\r\n")
      .Reply("[NTQRYSTYY]\r\nCONSEQ=S3\r\n");
  QVIniPlus request;
  request.PutField("NTQRYSTYY", "CONKEY", "START", 0);
  QVIniPlus reply;

  // Unlike EasyCommPaged, the first packet keeps the caller's START and adds no CONSEQ. Later
  // packets carry both keys from the latest page only: the second page has no CONSEQ, so it is
  // sent empty and S1 is not carried on. The third page has no CONKEY, which ends the call even
  // though CONSEQ is S3.
  EXPECT_EQ(EasyCommPagedNext("NTQRYSTY", request, reply, "NTQRYSTYY", "CONKEY", "CONSEQ", false),
            "");
  EXPECT_EQ(SentTexts(), (std::vector<std::string>{
                             "[NTQRYSTYY]\r\nCONKEY=START\r\n",
                             "[NTQRYSTYY]\r\nCONKEY=K1 ;CONSEQ=S1\r\n",
                             "[NTQRYSTYY]\r\nCONKEY=K2 ;CONSEQ=\r\n",
                         }));
}

TEST_F(HostCallWrappersTest, APagedQueryOnARequestWithoutTheSectionSendsTheKeysAlone) {
  com_.On(kComm, "NTQRYSTY").Reply(Page("N=1", ""));
  QVIniPlus request;
  QVIniPlus reply;
  // The section is created for the keys, and both are sent empty since this is the first page.
  EXPECT_EQ(EasyCommPaged("NTQRYSTY", request, reply, "NTQRYSTYY", "CONKEY", "CONSEQ", false), "");
  EXPECT_EQ(SentTexts(), std::vector<std::string>{"[NTQRYSTYY]\r\nCONKEY= ;CONSEQ=\r\n"});
}

TEST_F(HostCallWrappersTest, APagedQueryIsStoppedAtTheBoundWithItsErrorAndStamped) {
  SetSetting(kHostCallExchangeLimitSetting, "3");
  SetMinimumInterval(FREQ_QUERY, 2000);
  // Five pages with five different keys are ready, so it is the bound of 3 that ends the call,
  // neither a lack of replies nor a repeated key.
  for (int page = 1; page <= 5; ++page) {
    com_.On(kComm, "NTQRYSTY").Reply(Page("N=" + std::to_string(page), "K" + std::to_string(page)));
  }
  QVIniPlus request;
  QVIniPlus reply;

  EXPECT_EQ(EasyCommPaged("NTQRYSTY", request, reply, "NTQRYSTYY", "CONKEY", "", true),
            ExchangeLimitMessage("NTQRYSTY", 3));
  EXPECT_EQ(com_.Requests(kComm).size(), 3u);
  EXPECT_EQ(reply.GetSectionSize("NTQRYSTYZ"), 3);
  // The paged wrappers stamp however the call ended.
  EXPECT_EQ(CheckCallFrequencyByCode("NTQRYSTY"), kSdk0026Text);
}

TEST_F(HostCallWrappersTest, APageThatRepeatsTheResumeKeyEndsTheCall) {
  com_.On(kComm, "NTQRYSTY")
      .Reply(Page("N=1", "K1"))
      .Reply(Page("N=2", "K1"))
      .Reply(Page("N=3", ""));
  QVIniPlus request;
  QVIniPlus reply;
  // The second packet asks with K1 and gets K1 back, so going on would fetch the same page again.
  // The third reply is never asked for, but the record of the repeating page is kept.
  EXPECT_EQ(EasyCommPaged("NTQRYSTY", request, reply, "NTQRYSTYY", "CONKEY", "", false),
            RepeatedKeyMessage("NTQRYSTY"));
  EXPECT_EQ(RepeatedKeyMessage("NTQRYSTY"),
            "[EasyComm]The host repeated the resume key of NTQRYSTY.");
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);
  EXPECT_EQ(reply.GetSectionSize("NTQRYSTYZ"), 2);

  // A change of the second key alone is progress.
  com_.Reset();
  // CONKEY stays K1 while CONSEQ goes from 1 to 2, so the pair differs and the loop goes on. The
  // empty CONKEY of the third page then ends it normally.
  com_.On(kComm, "NTQRYSTY")
      .Reply("[NTQRYSTYY]\r\nCONKEY=K1 ;CONSEQ=1\r\n")
      .Reply("[NTQRYSTYY]\r\nCONKEY=K1 ;CONSEQ=2\r\n")
      .Reply("[NTQRYSTYY]\r\nCONKEY=\r\n");
  QVIniPlus second;
  QVIniPlus secondReply;
  EXPECT_EQ(EasyCommPaged("NTQRYSTY", second, secondReply, "NTQRYSTYY", "CONKEY", "CONSEQ", false),
            "");
  EXPECT_EQ(com_.Requests(kComm).size(), 3u);
}

TEST_F(HostCallWrappersTest, ASecondCallInsideTheIntervalIsRefusedAndLeavesEverythingAsItWas) {
  SetMinimumInterval(FREQ_QUERY, 2000);
  com_.On(kComm, "NTQACINF").Always().Reply("[NTQACINFZ]\r\nBAL=1\r\n");
  QVIniPlus request;
  request.PutField("NTQACINFX", "ACCNBR", "1", 0);
  QVIniPlus reply;
  // This call leaves the stamp that the later checks run into.
  ASSERT_EQ(EasyCommOnce("NTQACINF", request, reply, true), "");

  clock_.Advance(500);
  QVIniPlus second;
  second.PutField("NTQACINFX", "ACCNBR", "2", 0);
  QVIniPlus secondReply;
  // The refusal comes before the request or the reply is touched, so this record must survive and
  // the host must see no second packet.
  secondReply.PutField("KEPT", "A", "1", 0);
  EXPECT_EQ(EasyComm("NTQACINF", second, secondReply, true), kSdk0026Text);
  EXPECT_EQ(second.ToString(), "[NTQACINFX]\r\nACCNBR=2\r\n");
  EXPECT_EQ(secondReply.ToString(), "[KEPT]\r\nA=1\r\n");
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);

  // Without the check flag neither the check nor the stamp runs.
  EXPECT_EQ(EasyComm("NTQACINF", second, secondReply, false), "");

  // The exempt identity passes; a name that differs only in letter case does not.
  TBaseInfo().SetAppName("QUAYVIEW");
  EXPECT_EQ(EasyComm("NTQACINF", second, secondReply, true), kSdk0026Text);
  // The stamp is still in force here, as the refusal just above shows; only the exact name lets
  // the call through.
  TBaseInfo().SetAppName("QuayView");
  EXPECT_EQ(EasyComm("NTQACINF", second, secondReply, true), "");
  // No call was held back, because the silent option is not set in this test.
  EXPECT_EQ(clock_.Slept(), 0u);
}

TEST_F(HostCallWrappersTest, TheSilentOptionHoldsTheCallBackInsteadOfRefusingIt) {
  SetMinimumInterval(FREQ_QUERY, 2000);
  com_.On(kComm, "NTQACINF").Always().Reply("[NTQACINFZ]\r\nBAL=1\r\n");
  QVIniPlus request;
  QVIniPlus reply;
  ASSERT_EQ(EasyComm("NTQACINF", request, reply, true), "");
  clock_.Advance(500);
  // Mixed letters count as TRUE as well. With 500 of 2000 ms gone, the call waits 1500 and is then
  // sent.
  SetOption(kCheckFreqSilentOption, "tRuE");
  EXPECT_EQ(EasyComm("NTQACINF", request, reply, true), "");
  EXPECT_EQ(clock_.Slept(), 1500u);
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);
}

TEST_F(HostCallWrappersTest, AHostFailureIsReturnedAsTextAndStampedOnlyByThePagedWrappers) {
  SetMinimumInterval(FREQ_QUERY, 2000);
  const std::string failure = "QVCM123 the host refused the request";
  com_.On(kComm).Always().Fail(failure);
  QVIniPlus request;
  request.PutField("NTQACINFX", "ACCNBR", "1", 0);
  QVIniPlus reply;
  EXPECT_EQ(EasyComm("NTQACINF", request, reply, true), failure);
  // The second call reaches the host and gets the same failure, not SDK0026, because the first one
  // left no stamp.
  EXPECT_EQ(EasyCommOnce("NTQACINF", request, reply, true), failure);
  EXPECT_EQ(CheckCallFrequencyByCode("NTQACINF"), "");

  // This has to come after the check on NTQACINF: both codes count as queries and share one stamp,
  // so the paged call would make that check fail.
  EXPECT_EQ(EasyCommPaged("NTQRYSTY", request, reply, "NTQRYSTYY", "CONKEY", "", true), failure);
  EXPECT_EQ(CheckCallFrequencyByCode("NTQRYSTY"), kSdk0026Text);
}

TEST_F(HostCallWrappersTest, AFailedFieldCheckSendsNothing) {
  // This row makes NTQACINFX an input section that may not be left out. The request below is
  // empty, so the check answers QVCN042 with the name of the section.
  QVProperty row;
  row["itfcid"] = "NTQACINFX";
  row["canemp"] = "N";
  definitions_.interfaces["NTQACINF/I"].push_back(row);
  // The host would answer any code, so an empty list of requests shows that the calls ended at the
  // field check.
  com_.On(kComm).Always().Reply("[NTQACINFZ]\r\nBAL=1\r\n");
  QVIniPlus request;
  QVIniPlus reply;
  EXPECT_EQ(EasyComm("NTQACINF", request, reply, true), "QVCN042  ;NTQACINFX");
  EXPECT_EQ(EasyCommOnce("NTQACINF", request, reply, true), "QVCN042  ;NTQACINFX");
  EXPECT_TRUE(com_.Requests(kComm).empty());

  // An undefined transaction code fails the check too, unless the caller is the exempt one.
  EXPECT_EQ(EasyComm("NTUNKNWN", request, reply, false), "QVCN041");
  TBaseInfo().SetAppName("QuayView");
  EXPECT_EQ(EasyComm("NTUNKNWN", request, reply, false), "");
}

TEST_F(HostCallWrappersTest, TheOnceWrappersReplaceTheReplyAndPassTheMode) {
  // The reply asks for a continuation with DALCOD=Y, which the once wrappers do not follow: one
  // request is all that is sent.
  com_.On(kComm, "NTQACINF").Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTQACINFZ]\r\nBAL=1\r\n");
  QVIniPlus request;
  QVIniPlus reply;
  // EasyComm would keep this record and append to it; here the section OLD must be gone
  // afterwards.
  reply.PutField("OLD", "A", "1", 0);
  EXPECT_EQ(EasyCommOnceMode(COMM_MODE_CERT, "NTQACINF", request, reply, false), "");
  EXPECT_EQ(reply.ToString(), "[CLTDALCOD]\r\nDALCOD=Y\r\n[NTQACINFZ]\r\nBAL=1\r\n");
  ASSERT_EQ(com_.Requests(kComm).size(), 1u);
  EXPECT_EQ(com_.Requests(kComm)[0].mode, COMM_MODE_CERT);
}

TEST_F(HostCallWrappersTest, ARequestWithAnIllegalCharacterIsReturnedAsText) {
  com_.On(kComm).Always().Reply("[NTQACINFZ]\r\nBAL=1\r\n");
  QVIniPlus request;
  // The value ends in the control character 0x7F. The wrapper turns the failure into a returned
  // text that quotes the value, and nothing is sent.
  request.PutField("NTQACINFX", "ACCNBR", "1\x7F", 0);
  QVIniPlus reply;
  const QVString result = EasyComm("NTQACINF", request, reply, false);
  EXPECT_NE(result.find("1\x7F"), std::string::npos) << result;
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(HostCallWrappersTest, WithoutABindingTheWrappersReturnATextInsteadOfRaising) {
  delete g_QVCom;
  // Deleting alone would leave a dangling pointer, both for the wrapper under test and for the
  // fixture's destructor, which deletes g_QVCom again; deleting null does nothing.
  g_QVCom = nullptr;
  QVIniPlus request;
  QVIniPlus reply;
  // The message id of the missing communication module, shown in the operator's language.
  EXPECT_EQ(EasyComm("NTQACINF", request, reply, true), "SDK0191");
}

}  // namespace
