// The host's fixed-width calls end to end: the client packs a request package by the same field
// definitions, sends it as a text host call through a secure channel, and reads the reply back
// into record text.
#include "hostsim/transactions/fixed_width_calls.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/io_exception.h"
#include "comm/records/host_pkg_opr.h"
#include "comm/records/reply_to_text.h"
#include "framework/config/t_ini.h"
#include "framework/types/t_exception.h"
#include "hostsim/tests/host_test_client.h"
#include "hostsim/transactions/login_transactions.h"
#include "hostsim/transactions/transaction_families.h"

namespace {

using hostsim::FixedWidthReply;

// Runs packages through the host's fixed-width calls and compares the record text that comes back.
// Each test first scripts replies or installs a handler on the host, then Call packs record text,
// sends it over the secure channel and unpacks the answer. Packing and unpacking share one
// definition table, built from the host's own two files, so it must be rebuilt whenever a test
// adds definitions. What the host understood of a request is checked separately, through its log
// of received requests.
class FixedWidthCallsTest : public hostsim_test::HostTestClient {
 protected:
  // The transactions are registered before the base SetUp and the handshake, so the channel opens
  // against a host that already knows its calls. definitions_ must be filled before the first
  // Call, which dereferences it unchecked.
  void SetUp() override {
    hostsim::RegisterStandardTransactions(host_);
    HostTestClient::SetUp();
    ReadClientDefinitions();
    channel_ = Connect();
  }

  // The client's table, joined from the host's two files as the client does.
  void ReadClientDefinitions() {
    const auto files = hostsim::FixedWidthDefinitions(host_);
    TIni joined;
    // The line break between the two texts keeps the last line of the first from running into the
    // first section header of the second.
    joined.LoadFromStream(files.flddef + "\r\n" + files.svrflddef);
    // A second call replaces the whole table, which is how definitions added after SetUp reach the
    // client.
    definitions_ = std::make_unique<qvcom::IniFieldDefinitionTable>(joined);
  }

  // The packet of a text host call with a digest (or a signed envelope), as the client sends it.
  std::string Call(const std::string& interfaceName, const std::string& requestText,
                   const std::string& prefix = {}, const std::string& envelope = {},
                   int code = 2002) {
    // The user number U42 travels in the package's header, not in a section; the first test finds
    // it again in the host's log.
    qvcom::CHostPkgOpr package({interfaceName, "U42", "20260101120000", "QvSdk", "5.0"},
                               *definitions_);
    package.AddFromText(requestText, false, false);
    qvcom::CHostPkgWriter request;
    request.PutInt16(code);
    request.PutString(interfaceName, false);
    // The prefix shares one string with the package, with no length or separator of its own, so
    // the host has to find where the package begins.
    request.PutString(prefix + package.Build(), false);
    // The envelope decides the request's tail. Without one, a length of 20 and 20 filler bytes
    // stand in the digest's place, not computed from the package; with one, a 64-bit number comes
    // first, then the envelope's length and bytes.
    if (envelope.empty()) {
      request.PutInt32(20);
      request.PutBytes(std::string(20, 'd'));
    } else {
      request.PutInt64(1234567);
      request.PutInt32(static_cast<int>(envelope.size()));
      request.PutBytes(envelope);
    }
    qvcom::CHostPkgReader reply(channel_->Send(request.Finish()));
    if (!reply.Check()) throw qvcom::TIoException("damaged reply");
    if (reply.GetReturnCode() != 0) throw qvcom::TIoException(reply.GetErrorText());
    // The reader moves forward field by field, so the message is read and dropped even on success;
    // otherwise GetString would start at the message instead of the reply package.
    reply.GetErrorText();
    return qvcom::ReplyToText(reply.GetString(false), *definitions_, false);
  }

  std::unique_ptr<qvcom::IniFieldDefinitionTable> definitions_;
  std::unique_ptr<qvcom::CHostChannel> channel_;
};

TEST_F(FixedWidthCallsTest, ScriptedPagesAnswerInTurnAndRequestsAreRead) {
  // Two pages are queued for one interface. Only the first sets continuation, so its DALCOD reads
  // Y and the second's reads N.
  hostsim::ScriptFixedWidthReplies(
      host_, "NTQRYTRS",
      {{.sections = {{"NTQRYTRSZ", {{{"AMT", "1.00"}, {"HSTSEQ", "1"}}, {{"AMT", "2.50"}}}},
                     {"NTQRYTRSY", {{{"CONKEY", "K1"}, {"CONDAT", "20240102"}}}}},
        .continuation = 'Y'},
       {.sections = {{"NTQRYTRSZ", {{{"AMT", "3.00"}}}}}}});
  const std::string query = "[NTQRYTRSX]\r\nACCNBR=755000001 ;BBKNBR=75 ;BGNDAT=20240101\r\n";

  // The text does not follow the script's order: section Y comes before Z and CONDAT before
  // CONKEY. HSTSEQ, left out of the second record, reads back as 0.
  EXPECT_EQ(Call("NTQRYTRS", query),
            "[CLTDALCOD]\r\nDALCOD=Y ;\r\n"
            "[NTQRYTRSY]\r\nCONDAT=20240102 ;CONKEY=K1 ;\r\n"
            "[NTQRYTRSZ]\r\nAMT=1.00 ;HSTSEQ=1 ;\r\nAMT=2.50 ;HSTSEQ=0 ;\r\n");
  const std::string lastPage =
      "[CLTDALCOD]\r\nDALCOD=N ;\r\n[NTQRYTRSZ]\r\nAMT=3.00 ;HSTSEQ=0 ;\r\n";
  EXPECT_EQ(Call("NTQRYTRS", query), lastPage);
  EXPECT_EQ(Call("NTQRYTRS", query), lastPage);  // the last page repeats

  // The log counts requests, not scripted pages: three calls were made against two pages.
  const auto received = hostsim::FixedWidthRequests(host_);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].code, 2002);
  EXPECT_EQ(received[0].interfaceName, "NTQRYTRS");
  EXPECT_EQ(received[0].userNumber, "U42");
  EXPECT_TRUE(received[0].prefix.empty());
  EXPECT_TRUE(received[0].envelope.empty());
  EXPECT_EQ(received[0].sections.at("NTQRYTRSX"),
            (std::vector<hostsim::FixedWidthRecord>{
                {{"ACCNBR", "755000001"}, {"BBKNBR", "75"}, {"BGNDAT", "20240101"}}}));
}

TEST_F(FixedWidthCallsTest, HandlerSeesPrefixEnvelopeAndRecordsInOrder) {
  // The handler answers one Z record for each X record, so the reply's order shows the order in
  // which the host read them. The prefix's first character is copied into RTNFLG, which makes
  // S-PREFIX visible to the client as S.
  hostsim::ServeFixedWidth(host_, "NTQPAYST", [](const hostsim::FixedWidthRequest& request) {
    FixedWidthReply reply;
    for (const auto& record : request.sections.at("NTQPAYSTX")) {
      reply.sections["NTQPAYSTZ"].push_back(
          {{"REQNBR", record.at("REQNBR")}, {"RTNFLG", request.prefix.substr(0, 1)}});
    }
    return reply;
  });
  EXPECT_EQ(Call("NTQPAYST", "[NTQPAYSTX]\r\nREQNBR=0001\r\nREQNBR=0002\r\n", "S-PREFIX", "ENV"),
            "[CLTDALCOD]\r\nDALCOD=N ;\r\n"
            "[NTQPAYSTZ]\r\nREQNBR=0001 ;RTNFLG=S ;\r\nREQNBR=0002 ;RTNFLG=S ;\r\n");
  const auto received = hostsim::FixedWidthRequests(host_);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].prefix, "S-PREFIX");
  EXPECT_EQ(received[0].envelope, "ENV");
}

// The four cases fail at different points: an error code with its message, a non-zero return code,
// an interface without a script, and a scripted field that has no definition.
TEST_F(FixedWidthCallsTest, HostErrorsAndRefusals) {
  hostsim::ScriptFixedWidthReply(host_, "NTPAYCHN",
                                 {.errorCode = "ERR0001", .errorMessage = "account frozen"});
  hostsim::ScriptFixedWidthReply(host_, "NTBATPAY", {.returnCode = -2, .message = "FSSC020"});
  hostsim::ScriptFixedWidthReply(host_, "DCGETMSG",
                                 {.sections = {{"DCGETMSGZ", {{{"NOSUCH", "x"}}}}}});
  const std::string payment = "[NTPAYCHNX]\r\nYURREF=R1 ;TRSAMT=12.34\r\n";
  struct Case {
    std::string interfaceName, request, error;
  } cases[] = {
      {"NTPAYCHN", payment, "account frozen"},
      {"NTBATPAY", "[NTBATPAYX]\r\nYURREF=R1\r\n", "FSSC020"},
      {"NTQRYTRS", "[NTQRYTRSX]\r\nACCNBR=1\r\n", "no scripted reply for NTQRYTRS"},
      {"DCGETMSG", "", "QVCM151"},  // the script names a field the definitions lack
  };
  for (const Case& c : cases) {
    try {
      Call(c.interfaceName, c.request);
      // ADD_FAILURE records the failure and goes on, so one case that wrongly succeeds does not
      // hide the remaining ones.
      ADD_FAILURE() << c.interfaceName << " succeeded";
    } catch (const qvcom::TIoException& e) {
      // Either exception type may carry the error, and its text may hold more than the expected
      // part, so both handlers search for a substring.
      EXPECT_NE(e.GetMessage().find(c.error), std::string::npos) << e.GetMessage();
    } catch (const TException& e) {
      EXPECT_NE(e.GetMessage().find(c.error), std::string::npos) << e.GetMessage();
    }
  }
}

TEST_F(FixedWidthCallsTest, FamiliesAddDefinitionsAndCodes) {
  // The new sections are unknown to the table that SetUp read, so the client's definitions are
  // read again before the call. The 9-character account number then goes through a 12-byte record
  // and comes back without padding.
  hostsim::AddFixedWidthDefinitions(host_,
                                    "[NTQACLSTX]\r\nPkgLen=4\r\nBBKNBR=0&4\r\n"
                                    "[NTQACLSTZ]\r\nPkgLen=12\r\nACCNBR=0&12\r\n");
  hostsim::ServeFixedWidthCode(host_, 2099);
  ReadClientDefinitions();
  hostsim::ScriptFixedWidthReply(host_, "NTQACLST",
                                 {.sections = {{"NTQACLSTZ", {{{"ACCNBR", "755000001"}}}}}});
  EXPECT_EQ(Call("NTQACLST", "[NTQACLSTX]\r\nBBKNBR=75\r\n", {}, {}, 2099),
            "[CLTDALCOD]\r\nDALCOD=N ;\r\n[NTQACLSTZ]\r\nACCNBR=755000001 ;\r\n");
}

// The base module's login family: the host login against the table of test users, its
// follow-up logins, the key association, and the server list and login names over plain HTTP.
TEST_F(FixedWidthCallsTest, LoginFamilyAnswersFromTheTestUsers) {
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  const std::string login = "[NTUSRLGNX]\r\nLGNNAM=" + user.loginName +
                            " ;LGNPWD=" + user.password +
                            " ;LGNTYP=N\r\n[UBISNEWX1]\r\nNEWPWD=" + user.password + "\r\n";
  // The reply is declared outside the try block so that the checks below can use it. FAIL returns
  // from the test, so they never run on a reply that did not arrive, and the handlers put the
  // host's message into the test's output.
  std::string reply;
  try {
    reply = Call("NTUSRLGN", login, {}, {}, 2000);
  } catch (const qvcom::TIoException& e) {
    FAIL() << e.GetMessage();
  } catch (const TException& e) {
    FAIL() << e.GetMessage();
  }
  EXPECT_NE(reply.find("[NTUSRLGNZ]"), std::string::npos) << reply;
  EXPECT_NE(reply.find("USRNBR=" + user.userNumber), std::string::npos) << reply;
  EXPECT_NE(reply.find("[NTCORINFY]"), std::string::npos) << reply;
  try {
    Call("NTUSRLGN", "[NTUSRLGNX]\r\nLGNNAM=" + user.loginName + " ;LGNPWD=wrong\r\n", {}, {},
         2000);
    ADD_FAILURE() << "a wrong password logged in";
  } catch (const TException& e) {
    EXPECT_NE(e.GetMessage().find("NCB0001"), std::string::npos) << e.GetMessage();
  }
  // Both follow-up logins send the same section and differ in interface and code; each is
  // recognized by a section expected in its reply. An exception here is not caught and fails the
  // test.
  const std::string follow = "[SIOPRUSRX]\r\nLGNNAM=" + user.loginName + " ;LGNTYP=N\r\n";
  EXPECT_NE(Call("SCUSRLGN", follow, {}, {}, 2307).find("[NTUSRAUTY]"), std::string::npos);
  EXPECT_NE(Call("FPUSRAUT", follow, {}, {}, 2308).find("[QVBUSCFGY]"), std::string::npos);
}

TEST_F(FixedWidthCallsTest, ServerListAndLoginNamesOverPlainHttp) {
  // The list names the host's own port, so it can only be put together after SetUp, once port_ is
  // known.
  host_.ServeFile(hostsim::kServerListPath, "name=HostSim ;host=127.0.0.1:" + port_ + " ;\r\n");
  httplib::Client client("127.0.0.1", std::stoi(port_));
  const auto list = client.Get(std::string("/") + hostsim::kServerListPath);
  // A failed request gives an empty result; the assertion stops the test before the result is
  // dereferenced.
  ASSERT_TRUE(list);
  EXPECT_EQ(list->body, "name=HostSim ;host=127.0.0.1:" + port_ + " ;\r\n");
  // The form post bypasses the channel and its encryption: the key number goes in as a plain
  // field, and the login name comes back as one line ended by CRLF.
  const auto names =
      client.Post(std::string("/") + hostsim::kServletPath, "Cmd=2005&prid=BRCFFWPR&ICCNBR=KEY0042",
                  "application/x-www-form-urlencoded");
  ASSERT_TRUE(names);
  EXPECT_EQ(names->body, "hscert01\r\n");
}

}  // namespace
