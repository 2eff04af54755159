// The paged bill lists and the combined pending-answer query: its runs per business code, its
// detail batches of fifty, its one frequency check and stamp, and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_bill_fixture.h"
#include "sdk/hostcall/call_frequency.h"

namespace {

using bank_bill_test::kComm;

// Exercises the pending lists and the combined query SDKNTWATAEX, which chains two host codes:
// NTWATANS runs once per business code, then the gathered bills go to NTECDBCH for their details.
// Both reply sections are declared in the constructor, as the combined reply holds both. Answers
// scripts a page of bills with running numbers, and SentUnder reads back the requests of one host
// code so that each stage can be checked alone. The call frequency is tested by setting a minimum
// interval before the first query.
class PendingAnswersTest : public bank_bill_test::BankBillFixture {
 protected:
  PendingAnswersTest() {
    DefineOutputs("NTWATANS", {"NTWATANSZ"});
    DefineOutputs("NTECDBCH", {"NTDRFDTLZ"});
  }

  // One page of pending answers with bills first .. first + count - 1.
  static std::string Answers(int first, int count) {
    std::string text = "[NTWATANSZ]\r\n";
    // The first number lets two pages continue each other: Answers(0, 70) ends at B69 and
    // Answers(70, 50) runs from B70 to B119.
    for (int i = first; i < first + count; ++i) text += "BILNBR=B" + std::to_string(i) + "\r\n";
    return text;
  }

  // The requests sent under code.
  std::vector<QVIniPlus> SentUnder(const std::string& code) const {
    std::vector<QVIniPlus> packets;
    for (const std::string& text : SentTexts(code)) {
      packets.emplace_back();
      packets.back().Parse(text);
    }
    return packets;
  }
};

TEST_F(PendingAnswersTest, ListsPickTheirSectionAndThePendingListDefaultsItsBusinessCode) {
  com_.On(kComm).Always().Reply("[X]\r\nA=1\r\n");
  // The request has no NTWATANSY, yet it is not refused: the section is created with BUSCOD=** and
  // an empty CTNKEY, and the foreign section travels along.
  EXPECT_EQ(Run("SDKNTWATANS", "[OTHERX]\r\nA=1\r\n"), 0);
  EXPECT_EQ(com_.Requests(kComm).back().text,
            "[NTWATANSY]\r\nBUSCOD=** ;CTNKEY=\r\n[OTHERX]\r\nA=1\r\n");
  EXPECT_EQ(Run("SDKNTINQCNL", "[NTWATANSY]\r\nBUSCOD=N1\r\n"), 0);
  EXPECT_EQ(com_.Requests(kComm).back().text, "[NTWATANSY]\r\nBUSCOD=N1 ;CTNKEY=\r\n");
  QVIniPlus blank;
  // A single blank is not empty, so the ** default stays away, and the blank vanishes when the
  // packet is written as text.
  blank.PutField("NTWATANSY", "BUSCOD", " ", 0);
  EXPECT_EQ(Run("SDKNTWATANS", blank), 0);
  EXPECT_EQ(Sent(SentCount() - 1).GetField("NTWATANSY", "BUSCOD", 0), "");  // a blank, trimmed
  EXPECT_EQ(SentCount(), 3u);

  for (const auto& [function, section] :
       {std::pair{"SDKNTDCILST", "NTDCILSTY"}, std::pair{"SDKNTDCIROL", "NTDCIROLY"},
        std::pair{"SDKNTQUOAST", "NTQUOASTY"}}) {
    SCOPED_TRACE(function);
    // Unlike the pending list, these three do not create their section; one belonging to another
    // list does not help.
    EXPECT_EQ(Run(function, "[NTWATANSY]\r\nA=1\r\n"), -3);
    EXPECT_EQ(error_, std::string("there is a lack of interface ") + section + "!");
    EXPECT_EQ(Run(function, std::string("[") + section + "]\r\nA=1\r\n"), 0);
    EXPECT_EQ(com_.Requests(kComm).back().text,
              std::string("[") + section + "]\r\nA=1 ;CTNKEY=\r\n");
  }
}

TEST_F(PendingAnswersTest, RunsEachBusinessCodeThenFetchesDetailsInBatchesOfFifty) {
  // 70 and 50 bills make 120, so the batches must run across the border between the two codes: 50,
  // 50 and 20. Batching per code would give 50, 20 and 50.
  com_.On(kComm, "NTWATANS").Reply(Answers(0, 70)).Reply(Answers(70, 50));
  com_.On(kComm, "NTECDBCH")
      .Reply("[NTDRFDTLZ]\r\nN=1\r\n")
      .Reply("[NTDRFDTLZ]\r\nN=2\r\n")
      .Reply("[NTDRFDTLZ]\r\nN=3\r\n");
  // Fields are separated by a blank and a semicolon, so "N1; N2" is one BUSCOD value, which the
  // query itself then splits at the semicolon.
  EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=755001 ;BUSCOD=N1; N2 ;OTHER=x\r\n"), 0)
      << error_;

  const std::vector<QVIniPlus> lists = SentUnder("NTWATANS");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].GetField("NTWATANSY", "BUSCOD", 0), "N1");
  EXPECT_EQ(lists[0].GetField("NTWATANSY", "OTHER", 0), "x");
  // The pieces are not trimmed (the packet's text drops the blanks at a value's ends).
  EXPECT_EQ(lists[1].GetField("NTWATANSY", "BUSCOD", 0), "N2");

  const std::vector<QVIniPlus> batches = SentUnder("NTECDBCH");
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].GetSectionSize("NTDRFDTLY"), 50);
  EXPECT_EQ(batches[1].GetSectionSize("NTDRFDTLY"), 50);
  EXPECT_EQ(batches[2].GetSectionSize("NTDRFDTLY"), 20);
  // Index 19 is the last record of the third batch, bill 50 + 50 + 19 = 119. The ACCNBR of the
  // request goes along as OWNEAC.
  EXPECT_EQ(batches[2].GetProperty("NTDRFDTLY", 19).ToString(" ;", false, true),
            "BILNBR=B119 ;OWNEAC=755001");

  EXPECT_EQ(reply_.GetSectionSize("NTWATANSZ"), 120);
  EXPECT_EQ(reply_.GetField("NTWATANSZ", "BILNBR", 0), "B0");
  // The second run's bills are appended after the 70 of the first, so the order of the codes is
  // kept.
  EXPECT_EQ(reply_.GetField("NTWATANSZ", "BILNBR", 70), "B70");
  EXPECT_EQ(reply_.GetSectionSize("NTDRFDTLZ"), 3);
}

TEST_F(PendingAnswersTest, AnEmptyBusinessCodeListRunsOnceForEveryCode) {
  // Splitting either value yields no code, which must lead to one run with ** and not to no run at
  // all.
  for (const std::string codes : {"", ";"}) {
    SCOPED_TRACE("'" + codes + "'");
    com_.Reset();
    // Exactly fifty bills fill one batch; a second, empty detail request would show up in the
    // count below.
    com_.On(kComm, "NTWATANS").Reply(Answers(0, 50));
    com_.On(kComm, "NTECDBCH").Reply("[NTDRFDTLZ]\r\nN=1\r\n");
    EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=1 ;BUSCOD=" + codes + "\r\n"), 0);
    const std::vector<QVIniPlus> lists = SentUnder("NTWATANS");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].GetField("NTWATANSY", "BUSCOD", 0), "**");
    EXPECT_EQ(SentUnder("NTECDBCH").size(), 1u);
  }
}

TEST_F(PendingAnswersTest, NoPendingAnswerLeavesTheReplyEmptyWithoutDetailCallOrStamp) {
  // The interval must be in force before the first run, otherwise the second run would pass
  // whether or not a stamp had been set.
  SetMinimumInterval(FREQ_QUERY, 2000);
  com_.On(kComm, "NTWATANS").Always().Reply("[NTWATANSZ]\r\n");
  EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=1\r\n"), 0);
  EXPECT_EQ(reply_.ToString(), "");
  EXPECT_TRUE(SentUnder("NTECDBCH").empty());
  // Not stamped: a second combined query is not refused.
  EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=1\r\n"), 0);
}

TEST_F(PendingAnswersTest, CountsAsOneQueryCheckedBeforeAndStampedAfter) {
  com_.On(kComm, "NTWATANS").Always().Reply(Answers(0, 2));
  com_.On(kComm, "NTECDBCH").Always().Reply("[NTDRFDTLZ]\r\nN=1\r\n");
  SetMinimumInterval(FREQ_QUERY, 2000);
  // Three list runs plus one batch for their 3 * 2 = 6 bills make four host calls. If the inner
  // calls checked and stamped the frequency themselves, the second of them would already be
  // refused.
  EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=1 ;BUSCOD=A;B;C\r\n"), 0) << error_;
  const size_t sent = SentCount();
  EXPECT_EQ(sent, 4u);
  // The stamp of the first combined query now blocks the next one; a frequency refusal gives -1,
  // not the -3 of a missing section.
  EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=1\r\n"), -1);
  EXPECT_EQ(error_, hostcall_test::kSdk0026Text);
  // A direct detail query checks the frequency again.
  EXPECT_EQ(Run("SDKNTECDBCH", "[NTDRFDTLY]\r\nBILNBR=1\r\n"), -1);
  EXPECT_EQ(error_, hostcall_test::kSdk0026Text);
  EXPECT_EQ(SentCount(), sent);
}

TEST_F(PendingAnswersTest, AnInnerFailureEndsTheQueryWithMinusOne) {
  // The missing section is found before the runs begin, hence -3; failures of the inner calls
  // below give -1.
  EXPECT_EQ(Run("SDKNTWATAEX", "[OTHERX]\r\nA=1\r\n"), -3);
  EXPECT_EQ(error_, "there is a lack of interface NTWATANSY!");

  // Code A succeeds and B fails, so C is not asked and no details are fetched, even for the bill
  // already found under A.
  com_.On(kComm, "NTWATANS").Reply(Answers(0, 1)).Fail("QVCM300 list lost");
  EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=1 ;BUSCOD=A;B;C\r\n"), -1);
  EXPECT_EQ(error_, "QVCM300 list lost");
  EXPECT_EQ(SentUnder("NTWATANS").size(), 2u);
  EXPECT_TRUE(SentUnder("NTECDBCH").empty());

  // A failed second batch: the first batch's details stay, the pending list does not come.
  com_.Reset();
  // 60 bills make batches of 50 and 10, so the scripted failure hits the last one.
  com_.On(kComm, "NTWATANS").Reply(Answers(0, 60));
  com_.On(kComm, "NTECDBCH").Reply("[NTDRFDTLZ]\r\nN=1\r\n").Fail("QVCM301 detail lost");
  EXPECT_EQ(Run("SDKNTWATAEX", "[NTWATANSY]\r\nACCNBR=1\r\n"), -1);
  EXPECT_EQ(error_, "QVCM301 detail lost");
  EXPECT_EQ(reply_.ToString(), "[NTDRFDTLZ]\r\nN=1\r\n");
}

}  // namespace
