// The fixed-width calls against the simulated host: packing and reply texts, the log-in's user
// number in the next header, Base64 values, the caller's prefix, and DataToProperty.
#include "comm/calls/fixed_width_calls.h"

#include <gtest/gtest.h>

#include "connected_state.h"
#include "framework/types/base64.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "support/thrown_text.h"

namespace {

using namespace qvcom;

// A field is written as offset&width, so BAL=10&10 fills bytes 10 to 19 of a 20-byte record.
// PAIRSX lists B before A, which lets a test tell name order from record order, and EMPTYX has a
// length but no field.
constexpr char kDefinitions[] =
    "[NTUSRLGNX]\r\nPkgLen=20\r\nUSRNAM=0&20\r\n"
    "[NTUSRLGNZ]\r\nPkgLen=26\r\nUSRNBR=0&26\r\n"
    "[NTQRYACCX]\r\nPkgLen=10\r\nACCNBR=0&10\r\n"
    "[NTQRYACCZ]\r\nPkgLen=20\r\nACCNBR=0&10\r\nBAL=10&10\r\n"
    "[PAIRSX]\r\nPkgLen=4\r\nB=0&2\r\nA=2&2\r\n"
    "[EMPTYX]\r\nPkgLen=4\r\n";

class FixedWidthCallsTest : public ::testing::Test {
 protected:
  // Host and connection get the same definitions, so both sides cut a record at the same offsets.
  void SetUp() override {
    hostsim::RegisterFixedWidthCalls(Host());
    hostsim::SetFixedWidthDefinitions(Host(), kDefinitions, "");
    connection_.Connect(kDefinitions);
  }

  hostsim::HostSim& Host() { return connection_.Host(); }
  ThreadGlobalData& State() { return connection_.State(); }
  void Script(const std::string& name, hostsim::FixedWidthSections sections) {
    hostsim::ScriptFixedWidthReply(Host(), name, {.sections = std::move(sections)});
  }
  // Calls back() on the recorded requests, so a request must have reached the host first; on an
  // empty list the result is undefined.
  hostsim::FixedWidthRequest Last() { return hostsim::FixedWidthRequests(Host()).back(); }

  calls_test::ConnectedState connection_;
};

TEST_F(FixedWidthCallsTest, LoginSetsTheUserNumberOfTheNextHeader) {
  Script("NTUSRLGN", {{"NTUSRLGNZ", {{{"USRNBR", "12345"}}}}});
  const auto reply = Comm(State(), {2001, "NTUSRLGN", "[NTUSRLGNX]\r\nUSRNAM=li ;\r\n"});
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, "[CLTDALCOD]\r\nDALCOD=N ;\r\n[NTUSRLGNZ]\r\nUSRNBR=12345 ;\r\n");
  EXPECT_EQ(Last().sections["NTUSRLGNX"][0]["USRNAM"], "li");
  // The number is taken out of the reply's USRNBR field and kept in the connection's state, from
  // where the next call's header picks it up.
  EXPECT_EQ(State().user_number, "12345");

  // The second record is scripted without BAL, and the reply text below leaves that field out
  // instead of showing it empty.
  Script("NTQRYACC", {{"NTQRYACCZ", {{{"ACCNBR", "001"}, {"BAL", "9"}}, {{"ACCNBR", "002"}}}}});
  const auto query = Comm(State(), {2002, "NTQRYACC", "[NTQRYACCX]\r\nACCNBR=001 ;\r\n"});
  ASSERT_TRUE(query);
  EXPECT_EQ(Last().userNumber, "12345");
  EXPECT_NE(query->find("[NTQRYACCZ]\r\nACCNBR=001 ;BAL=9 ;\r\nACCNBR=002 ;\r\n"),
            std::string::npos);
}

TEST_F(FixedWidthCallsTest, BinaryValuesTravelDecodedAndComeBackAsBase64) {
  Script("NTQRYACC", {{"NTQRYACCZ", {{{"ACCNBR", "A1"}}}}});
  const std::string value = Base64::Encode("\x01\x02xyz");
  const auto reply = CommBinary(
      State(), {2002, "NTQRYACC", "[NTQRYACCX]\r\nACCNBR=" + value + " ;\r\n", false, true});
  ASSERT_TRUE(reply);
  EXPECT_EQ(Last().sections["NTQRYACCX"][0]["ACCNBR"], "\x01\x02xyz");
  // The value is encoded at its full field width: A1 plus eight blanks makes the ten bytes of
  // ACCNBR. Trimming before the encoding would give a different Base64 text.
  EXPECT_NE(reply->find("ACCNBR=" + Base64::Encode("A1        ")), std::string::npos);
}

TEST_F(FixedWidthCallsTest, CofaceComSendsThePrefixInFront) {
  Script("NTQRYACC", {{"NTQRYACCZ", {{{"ACCNBR", "7"}}}}});
  const std::string reply =
      CofaceCom(State(), 2007, "NTQRYACC", "[NTQRYACCX]\r\nACCNBR=5 ;\r\n", "PREFIX");
  EXPECT_EQ(Last().prefix, "PREFIX");
  EXPECT_EQ(Last().sections["NTQRYACCX"][0]["ACCNBR"], "5");
  EXPECT_NE(reply.find("ACCNBR=7 ;"), std::string::npos);
}

TEST_F(FixedWidthCallsTest, FailuresComeBackAsTheirTextsAndEndTheRun) {
  connection_.Host().SetFaults({.damagedTrailer = true});
  EXPECT_EQ(comm_test::ThrownText([&] {
              Comm(State(), {2002, "NTQRYACC", "[NTQRYACCX]\r\nACCNBR=1 ;\r\n"});
            }).substr(0, 7),
            "QVCM124");
  // The count must also drop when a call throws; a count left at 1 would keep the exclusive code
  // 2006 refused from then on.
  EXPECT_EQ(RunningFixedWidthCalls(), 0);
}

TEST_F(FixedWidthCallsTest, DataToPropertyJoinsTheFieldsInNameOrder) {
  // B takes bytes 0 and 1, A bytes 2 and 3. No separator follows the last field.
  EXPECT_EQ(DataToProperty(State(), "b1a1", "PAIRSX").value_or("(none)"), "A=a1 ;B=b1");
  // Two bytes fill B alone; A lies past the end of the data and is still listed, with an empty
  // value.
  EXPECT_EQ(DataToProperty(State(), "b1", "PAIRSX").value_or("(none)"), "A= ;B=b1");
  EXPECT_FALSE(DataToProperty(State(), "b1a1", "NOSUCHX"));
  EXPECT_FALSE(DataToProperty(State(), "b1a1", "EMPTYX"));
  EXPECT_FALSE(DataToProperty(State(), "b1a1xx", "PAIRSX"));  // longer than the record
}

}  // namespace
