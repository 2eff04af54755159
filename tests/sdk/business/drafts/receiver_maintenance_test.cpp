// Draft receiver maintenance against the QVCom double: the completed record, the operation code
// check, and the reply returned whole but for the dialogue section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft_fixture.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_corp_info.h"
#include "framework/text/sys_date_time.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;

// Runs receiver maintenance with a corporation number and a host clock three days ahead, then
// compares the completed record with values derived from both. The fixture sets this shared state
// before a test and puts the clock offset back to zero afterwards. ReceiverRequest gives an
// accepted request that tests alter to reach the refusals and the missing-branch case.
constexpr int64_t kThreeDays = 3LL * 24 * 60 * 60 * 1000;

class ReceiverMaintenanceTest : public DraftFixture {
 protected:
  ReceiverMaintenanceTest() {
    TCorpInfo().SetCorNbr("C123");
    TBaseInfo().SetServerTimeDifferent(kThreeDays);
  }
  ~ReceiverMaintenanceTest() override { TBaseInfo().SetServerTimeDifferent(0); }

  // MNTDAT, NTBNBR and CLTREL hold wrong values on purpose, so the sent record shows that they are
  // replaced rather than filled in when empty.
  static QVIniPlus ReceiverRequest() {
    return RequestOf("NTRCVADDX",
                     "OPRCOD=ADD ;MNTDAT=19990101 ;NTBNBR=other ;CLTREL=x ;CRTBBK=75 ;"
                     "CRTACC=1234567890 ;CRTNAM=Receiver");
  }
};

TEST_F(ReceiverMaintenanceTest, TheRecordIsCompletedAndTheReplyKeptButForTheDialogue) {
  DefineOutputs("NTRCVADD", {"NTRCVADDZ"});
  // DALCOD=Y in the first reply makes the manager ask again, and N in the second ends the
  // dialogue, hence two exchanges for one call.
  com_.On(kComm, "NTRCVADD")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTRCVADDX]\r\nOPRCOD=ADD ;CONFIRM=Y\r\n")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[NTRCVADDZ]\r\nA=1\r\n[OTHERZ]\r\nB=2\r\n");
  // A clock with the same offset supplies the expected date; the local date would be three days
  // behind MNTDAT.
  TSysDateTime hostClock;
  hostClock.SetTimeDifference(kThreeDays);

  EXPECT_EQ(Run("SDKRCVADD", ReceiverRequest()), 0);
  EXPECT_EQ(error_, "");
  ASSERT_EQ(Exchanges(), 2u);
  EXPECT_EQ(SentRecord(0, "NTRCVADDX"),
            "CLTREL= ;CRTACC=751234567890 ;CRTBBK=75 ;CRTNAM=Receiver ;MNTDAT=" +
                hostClock.GetDate() + " ;NTBNBR=C123 ;OPRCOD=ADD");
  EXPECT_FALSE(reply_.IsSectionExist("CLTDALCOD"));
  EXPECT_EQ(reply_.GetField("NTRCVADDZ", "A", 0), "1");
  // OTHERZ survives although NTRCVADDZ is the only defined output, unlike functions that cut their
  // reply to the defined sections.
  EXPECT_EQ(reply_.GetField("OTHERZ", "B", 0), "2");
}

TEST_F(ReceiverMaintenanceTest, OnlyExactOperationCodesAreSent) {
  com_.On(kComm).Always().Reply("");
  for (const char* code : {"add", " ADD", "MOD"}) {
    QVIniPlus request = ReceiverRequest();
    request.PutField("NTRCVADDX", "OPRCOD", code, 0);
    EXPECT_EQ(Refusal("SDKRCVADD", request), "SDKBL11") << code;
  }
  QVIniPlus request = ReceiverRequest();
  request["NTRCVADDX"][0].erase("OPRCOD");
  EXPECT_EQ(Refusal("SDKRCVADD", request), "SDKBL11");
  EXPECT_EQ(Refusal("SDKRCVADD", QVIniPlus()), "there is a lack of interface NTRCVADDX!");

  // DEL passes the code check, and a missing branch is no error: the account stays 1234567890 and
  // an empty CRTBBK is added.
  request = ReceiverRequest();
  request.PutField("NTRCVADDX", "OPRCOD", "DEL", 0);
  request["NTRCVADDX"][0].erase("CRTBBK");
  EXPECT_EQ(Run("SDKRCVADD", request), 0);
  EXPECT_EQ(Sent(0).GetField("NTRCVADDX", "CRTACC", 0), "1234567890");
  EXPECT_TRUE(Sent(0).GetProperty("NTRCVADDX", 0).ContainsKey("CRTBBK"));
}

TEST_F(ReceiverMaintenanceTest, AHostFailureIsMinusOneWithItsText) {
  com_.On(kComm, "NTRCVADD").Fail("receiver exists");
  EXPECT_EQ(Run("SDKRCVADD", ReceiverRequest()), -1);
  EXPECT_EQ(error_, "receiver exists");
}

}  // namespace
