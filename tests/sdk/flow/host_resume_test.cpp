// The host call of a definition-driven request against the QVCom double: the four resume types,
// their defaults and the bound shared with the host-call wrappers, the frequency check and stamp.
#include "sdk/engine/host_resume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcall/host_call_fixture.h"
#include "sdk/hostcall/exchange_bound.h"

namespace {

using hostcall_test::kSdk0026Text;
using qvtest::qvcom_entry::kComm;

// Replies are added to output_ and never replace it, so a test that calls more than once clears it
// in between where it checks the content.
class HostResumeTest : public hostcall_test::HostCallFixture {
 protected:
  std::vector<std::string> Sent() const {
    std::vector<std::string> texts;
    for (const auto& request : com_.Requests(kComm)) texts.push_back(request.text);
    return texts;
  }
  bool Call(const DefinitionItems& resume, bool check = true) {
    return CallHostWithResume(requestItems_, resume, request_, output_, error_, check);
  }

  // 0x7D2 is 2002, the mode the double is expected to see.
  DefinitionItems requestItems_{{"REQNUM", "0x7D2"}, {"PRID", "DCQRYLST"}};
  QVIniPlus request_;
  QVIniPlus output_;
  QVString error_;
};

TEST_F(HostResumeTest, WithoutAKnownTypeOneExchangeFillsTheOutput) {
  // The type is matched by case, so "a" is not type A, and a blank counts as no type.
  for (const std::string type : {"", "a", "D", " "}) {
    SCOPED_TRACE("[" + type + "]");
    com_.Reset();
    // DALCOD=Y would ask for another exchange under type A; here it is only passed on to the
    // output.
    com_.On(kComm, "DCQRYLST").Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[LSTZ]\r\nA=1\r\n");
    request_.clear();
    output_.clear();
    request_.PutField("LSTX", "K", "1", 0);
    ASSERT_TRUE(Call({{"RESUMETYPE", type}})) << error_;
    EXPECT_EQ(Sent(), std::vector<std::string>{"[LSTX]\r\nK=1\r\n"});
    EXPECT_EQ(com_.Requests(kComm)[0].mode, 2002);  // REQNUM read as hexadecimal
    EXPECT_EQ(output_.ToString(), "[CLTDALCOD]\r\nDALCOD=Y\r\n[LSTZ]\r\nA=1\r\n");
  }
}

TEST_F(HostResumeTest, TypeASendsBackTheReturnedRequestSectionsWhileTheFlagIsY) {
  com_.On(kComm, "DCQRYLST")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[LSTX]\r\nK=2\r\n[LSTZ]\r\nA=1\r\n")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[LSTZ]\r\nA=2\r\n");
  request_.PutField("LSTX", "K", "1", 0);
  request_.PutField("OTHX", "O", "1", 0);
  ASSERT_TRUE(Call({{"RESUMETYPE", " A "}})) << error_;
  // OTHX was not in the reply, so the second request leaves it out: only returned request sections
  // are sent again.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"[LSTX]\r\nK=1\r\n[OTHX]\r\nO=1\r\n", "[LSTX]\r\nK=2\r\n"}));
  // Sections that occur in several replies grow by a record each, so both flags stay visible, and
  // the returned LSTX is kept as well.
  EXPECT_EQ(output_.ToString(),
            "[CLTDALCOD]\r\nDALCOD=Y\r\nDALCOD=N\r\n[LSTX]\r\nK=2\r\n[LSTZ]\r\nA=1\r\nA=2\r\n");
}

TEST_F(HostResumeTest, TypeBWritesTheKeysAndEndsOnAnEmptyFirstKey) {
  // The second reply has a K2 but no K1. Only the first key decides, so the exchange ends there.
  com_.On(kComm, "DCQRYLST")
      .Reply("[PAGE]\r\nK1=a ;K2=x\r\n[LSTZ]\r\nA=1\r\n")
      .Reply("[PAGE]\r\nK2=y\r\n[LSTZ]\r\nA=2\r\n");
  request_.PutField("LSTX", "Q", "1", 0);
  ASSERT_TRUE(Call({{"RESUMETYPE", "B"}, {"RESUMEINTF", "PAGE"}, {"RESUMEFLD", "K1 ;K2"}}))
      << error_;
  // The first request already carries the key section, with empty values.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"[LSTX]\r\nQ=1\r\n[PAGE]\r\nK1= ;K2=\r\n",
                                              "[LSTX]\r\nQ=1\r\n[PAGE]\r\nK1=a ;K2=x\r\n"}));
  EXPECT_EQ(output_.GetSectionSize("LSTZ"), 2);
}

TEST_F(HostResumeTest, ContinuationsAreBoundedAsTheWrappersAre) {
  // A host repeating the key it was sent.
  com_.On(kComm, "DCQRYLST").Reply("[PAGE]\r\nK1=a\r\n").Always().Reply("[PAGE]\r\nK1=a\r\n");
  EXPECT_FALSE(Call({{"RESUMETYPE", "B"}, {"RESUMEINTF", "PAGE"}, {"RESUMEFLD", "K1"}}));
  // The first exchange sends an empty K1 and receives "a"; the second sends "a" and receives "a"
  // again, which is taken as a host that makes no progress.
  EXPECT_EQ(error_, RepeatedKeyMessage("DCQRYLST"));
  EXPECT_EQ(Sent().size(), 2u);

  // A host that always asks for more.
  com_.Reset();
  SetSetting(kHostCallExchangeLimitSetting, "3");
  com_.On(kComm, "DCQRYLST").Always().Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n");
  output_.clear();
  EXPECT_FALSE(Call({{"RESUMETYPE", "A"}}));
  EXPECT_EQ(error_, ExchangeLimitMessage("DCQRYLST", 3));
  // The limit counts all exchanges, the first included: after three the host still answers Y, and
  // the call fails instead of sending a fourth.
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(output_.GetSectionSize("CLTDALCOD"), 3);  // the replies received stay
}

TEST_F(HostResumeTest, TypeCSendsTheRecordsInBatches) {
  struct Case {
    std::string unit;
    int records;
    std::vector<int> batches;
  };
  // An empty or non-numeric unit falls back to 100, so 250 records go as 100, 100 and 50. Zero
  // means no splitting, blanks around a number are ignored, and without records nothing is sent.
  const Case cases[] = {{"", 250, {100, 100, 50}},
                        {"0", 250, {250}},
                        {"1x", 150, {100, 50}},
                        {" 2 ", 3, {2, 1}},
                        {"", 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.unit + "] " + std::to_string(c.records));
    com_.Reset();
    com_.On(kComm, "DCQRYLST").Always().Reply("[LSTZ]\r\nOK=1\r\n");
    request_.clear();
    output_.clear();
    // The index puts each value into a record of its own.
    for (int i = 0; i < c.records; ++i) request_.PutField("ROWS", "N", std::to_string(i), i);
    ASSERT_TRUE(Call({{"RESUMETYPE", "C"}, {"RESUMEINTF", "ROWS"}, {"RESUMEUNIT", c.unit}}));
    std::vector<int> sizes;
    for (const std::string& text : Sent()) {
      QVIniPlus sent;
      sent.Parse(text);
      sizes.push_back(sent.GetSectionSize("ROWS"));
    }
    EXPECT_EQ(sizes, c.batches);
    // Each batch adds one reply record; -1 is the size of a section that does not exist, as no
    // reply came.
    EXPECT_EQ(output_.GetSectionSize("LSTZ"), c.records == 0 ? -1 : int(c.batches.size()));
  }
}

TEST_F(HostResumeTest, ARefusalSendsNothingAndAFailureKeepsEarlierReplies) {
  // The interval has to outlast the time between the two calls below, or the second would not be
  // refused.
  SetMinimumInterval(FREQ_QUERY, 1000);
  com_.On(kComm, "DCQRYLST").Always().Reply("[LSTZ]\r\nA=1\r\n");
  ASSERT_TRUE(Call({}));
  EXPECT_FALSE(Call({}));  // stamped by the first call, refused now
  EXPECT_EQ(error_, kSdk0026Text);
  EXPECT_EQ(Sent().size(), 1u);

  // Lifts the interval, since the stamp of the first call would otherwise refuse the next one too.
  SetMinimumInterval(FREQ_QUERY, 0);
  com_.Reset();
  com_.On(kComm, "DCQRYLST")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[LSTZ]\r\nA=1\r\n")
      .Fail("host is down");
  output_.clear();
  EXPECT_FALSE(Call({{"RESUMETYPE", "A"}}));
  EXPECT_NE(error_.find("host is down"), std::string::npos) << error_;
  // The record from the first exchange stays although the call as a whole failed.
  EXPECT_EQ(output_.GetSectionSize("LSTZ"), 1);
}

}  // namespace
