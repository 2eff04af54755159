// The legacy C functions on the legacy bodies against the QVCom double: their main paths, the
// readiness and frequency refusals they share, the direct payments' failed parts and the
// hand-over of new notices.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/system/t_corp_info.h"
#include "framework/system/t_user_info.h"
#include "legacy_api/legacy_api_fixture.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/legacy_api/account_functions.h"
#include "sdk/legacy_api/agency_functions.h"
#include "sdk/legacy_api/notice_functions.h"
#include "sdk/legacy_api/payment_functions.h"

namespace {

using legacy_test::Cp936;
using legacy_test::kComm;

// Each test calls one or more Impl functions directly, with the host's answers scripted on `com_`,
// and then checks the return code, the output text and the requests the double recorded. Output
// comes in two forms: a caller's array, or a module-owned buffer handed out through a `char**` and
// released by `Take`. The tests share the fixture's `message_` buffer, its login and its `com_`,
// so one that makes several calls resets whatever an earlier call could have left behind. A code
// of 0 means success, -4 no login, -5 a call made too soon, and -9 a failure such as the host's
// refusal.
class LegacyFunctionsTest : public legacy_api_test::LegacyApiFixture {
 protected:
  // A module-owned result as text; released.
  static std::string Take(char* result, int length) {
    // A null result gives empty text without reading `length`, so a call that failed with `length`
    // still at -1 can go through here too.
    std::string text = result != nullptr ? std::string(result, static_cast<size_t>(length)) : "";
    delete[] result;
    return text;
  }
};

// The reply holds bare codes, while the output is expected to hold names: 75 becomes 深圳 and 32
// becomes 美元. "Acme" does not occur in the reply, so it must be looked up elsewhere.
constexpr char kAccountReply[] =
    "[NTQACINFZ]\r\nACCNBR=755001 ;BBKNBR=75 ;CCYNBR=32 ;RELNBR=C001 ;ONLBLV=1 ;ACCBLV=2 ;"
    "STSCOD=A\r\n";

TEST_F(LegacyFunctionsTest, AccountInformationIsCutToItsFormatAndStamped) {
  // `Always()` keeps the host willing to answer, so when the second query fails it is the
  // frequency check that stopped it and not a missing reply.
  com_.On(kComm, "NTQACINF").Always().Reply(kAccountReply);
  char* result = nullptr;
  int length = 0;
  ASSERT_EQ(GetAccInfoAImpl("BBKNBR=75 ;ACCNBR=755001", &result, &length, message_), 0)
      << message();
  // The format keeps ACCNBR, replaces BBKNBR with its name as C_BBKNBR and joins four values into
  // M_ACCNBR. Reply fields such as ONLBLV and STSCOD are dropped.
  EXPECT_EQ(Take(result, length), "ACCNBR=755001 ;C_BBKNBR=" + Cp936(u8"深圳") + " ;M_ACCNBR=" +
                                      Cp936(u8"深圳") + ", 755001, " + Cp936(u8"美元") + ", Acme");

  // The query was stamped: within the interval the next one is refused, nothing sent.
  SetMinimumInterval(FREQ_QUERY, 60000);
  // `Take` has freed the first buffer. Without this reset the null check below would see the stale
  // pointer.
  result = nullptr;
  EXPECT_EQ(GetAccInfoAImpl("BBKNBR=75 ;ACCNBR=755001", &result, &length, message_), -5);
  EXPECT_EQ(message(), hostcall_test::kSdk0026Text);
  EXPECT_EQ(result, nullptr);
  // The single request is the first query's.
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
}

TEST_F(LegacyFunctionsTest, GetAccInfoFindsTheBranchByNameAndFillsTheArray) {
  // The replies are used in order: the first call gets the account, the second gets the failure.
  com_.On(kComm, "NTQACINF").Reply(kAccountReply).Fail("QVCM999 the host is away");
  std::vector<char> array(legacy_api_test::kArraySize, 'x');
  int length = -1;
  ASSERT_EQ(GetAccInfoImpl(Cp936(u8"深圳").c_str(), "755001", array.data(), &length, message_), 0)
      << message();
  // The branch name given by the caller is sent as its number, 75.
  EXPECT_EQ(com_.Requests(kComm)[0].text, "[NTQACINFX]\r\nACCNBR=755001 ;BBKNBR=75\r\n");
  // The array was filled with 'x', so the sizes agree only if the function wrote the terminator
  // itself. `length` does not count it.
  EXPECT_EQ(std::string(array.data()).size(), static_cast<size_t>(length));
  EXPECT_EQ(std::string(array.data()).rfind("ACCNBR=755001 ;", 0), 0u);

  // A failure writes nothing into the array and answers -9 with the host's text.
  std::fill(array.begin(), array.end(), 'x');
  // -1 is a value no successful call would report, so finding it again shows that `length` was
  // left alone.
  length = -1;
  EXPECT_EQ(GetAccInfoImpl("", "755001", array.data(), &length, message_), -9);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(array[0], 'x');
  EXPECT_NE(message(), "");
}

TEST_F(LegacyFunctionsTest, TransactionsComeWithTheirSupplements) {
  // The first section is the summary: one debit of -1.00 and one credit of 2.00, which match the
  // two rows of the second section.
  com_.On(kComm, "NTQACHST")
      .Reply(
          "[NTQACTRSZ1]\r\nDBTNBR=1 ;CRTNBR=1 ;DBTAMT=-1.00 ;CRTAMT=2.00\r\n[NTQACTRSZ2]\r\n"
          "ETYDAT=20200105 ;REFNBR=R1 ;NAREXT=n1 ;TRSAMT=-1.00\r\n"
          "ETYDAT=20200106 ;REFNBR=R2 ;NAREXT=n2 ;TRSAMT=2.00\r\n");
  // These rows carry no REFNBR, so the expected pairing with the history rows is by position. The
  // first has a blank YURREF and a NAREXT that competes with the history's.
  com_.On(kComm, "NTQTSBSI")
      .Reply("[NTQTSBSIZ1]\r\nYURREF= ;CHKNBR=C1 ;NAREXT=old\r\nYURREF=Y2 ;CHKNBR=C2\r\n");
  char* result = nullptr;
  int length = 0;
  ASSERT_EQ(GetTransInfoImpl(Cp936(u8"深圳").c_str(), "755001", "20200101", "20200409", &result,
                             &length, message_),
            0)
      << message();
  QVPropertyVector rows;
  rows.FromString(Take(result, length));
  ASSERT_EQ(rows.size(), 2u);  // the summary record is not among them
  // YURREF is blank in the first supplement, so its CHKNBR, C1, takes its place. The second row
  // has both Y2 and C2 and keeps Y2.
  EXPECT_EQ(rows[0].GetValue("YURREF"), "C1");
  EXPECT_EQ(rows[0].GetValue("NAREXT"), "n1");  // the history's value wins
  EXPECT_EQ(rows[0].GetValue("REFNBR"), "R1");
  EXPECT_EQ(rows[1].GetValue("YURREF"), "Y2");
  // Request 0 is the history query and request 1 the supplement query, which must name the branch
  // by number and carry the references found in the history. `at` throws if the second request was
  // not sent.
  const std::string sent = com_.Requests(kComm).at(1).text;
  EXPECT_NE(sent.find("BBKNBR=75"), std::string::npos) << sent;
  EXPECT_NE(sent.find("REFNBR=R2"), std::string::npos) << sent;
}

TEST_F(LegacyFunctionsTest, ListModeListsOnlyTheBusinessOperationsOfTheCode) {
  std::vector<char> array(legacy_api_test::kArraySize);
  int length = -1;
  ASSERT_EQ(ListModeImpl("BUSCOD=N03010", array.data(), &length, message_), 0);
  EXPECT_EQ(std::string(array.data()), "BUSMOD=00001 ;MODALS=salary\r\n");
  ASSERT_EQ(ListModeImpl("BUSCOD=N09999", array.data(), &length, message_), 0);
  // A code without operations is a success with empty output. The array still held the previous
  // listing, so the empty string shows that it was overwritten.
  EXPECT_EQ(length, 0);
  EXPECT_EQ(std::string(array.data()), "");
}

TEST_F(LegacyFunctionsTest, ListAccountChoosesTheListByBusinessCode) {
  com_.On(kComm).Always().Reply("[NTQACLSTZ]\r\n[NTQPYCTLZ]\r\n");
  std::vector<char> array(legacy_api_test::kArraySize);
  int length = -1;
  for (const char* arguments : {"", "BUSCOD=N01010"}) {
    // Clears the recorded requests along with the script, so that index 0 below is this pass's own
    // request.
    com_.Reset();
    com_.On(kComm).Always().Reply("[NTQACLSTZ]\r\n");
    ASSERT_EQ(ListAccountImpl(arguments, array.data(), &length, message_), 0) << message();
    ASSERT_FALSE(com_.Requests(kComm).empty());
    // No business code and N01010 both lead to the general list, NTQACLST. N02030 with a BUSMOD
    // leads to NTQPYCTL below.
    EXPECT_EQ(com_.Requests(kComm)[0].key, "NTQACLST") << arguments;
  }
  com_.Reset();
  com_.On(kComm).Always().Reply("[NTQPYCTLZ]\r\n");
  char* result = nullptr;
  ASSERT_EQ(ListAccountAImpl("BUSCOD=N02030 ;BUSMOD=00003", &result, &length, message_), 0)
      << message();
  // Called only to release the buffer; the text does not matter here.
  Take(result, length);
  EXPECT_EQ(com_.Requests(kComm)[0].key, "NTQPYCTL");
}

TEST_F(LegacyFunctionsTest, EveryFunctionNeedsALogin) {
  // Undoes the login made by the fixture's constructor.
  TUserInfo().SetStatus(0);
  std::vector<char> array(legacy_api_test::kArraySize);
  char* result = nullptr;
  int length = -1;
  // The arguments are mostly empty or meaningless, so getting -4 from every entry also shows that
  // the login is checked before the arguments are judged.
  const std::vector<std::pair<const char*, std::function<int()>>> calls = {
      {"GetAccInfo", [&] { return GetAccInfoImpl("a", "b", array.data(), &length, message_); }},
      {"GetAccInfoA", [&] { return GetAccInfoAImpl("", &result, &length, message_); }},
      {"GetTransInfo",
       [&] { return GetTransInfoImpl("a", "b", "c", "d", &result, &length, message_); }},
      {"GetTransInfoA", [&] { return GetTransInfoAImpl("", &result, &length, message_); }},
      {"ListMode", [&] { return ListModeImpl("", array.data(), &length, message_); }},
      {"ListAccount", [&] { return ListAccountImpl("", array.data(), &length, message_); }},
      {"Payment", [&] { return PaymentImpl("", "", &result, &length, message_); }},
      {"DirectPayment", [&] { return DirectPaymentImpl("x", 1, message_); }},
      {"DirectGroupPayment", [&] { return DirectGroupPaymentImpl("x", 1, message_); }},
      {"GetPaymentInfo", [&] { return GetPaymentInfoImpl("", &result, &length, message_); }},
      {"QueryAgentList", [&] { return QueryAgentListImpl("", array.data(), &length, message_); }},
      {"AgentRequest", [&] { return AgentRequestImpl("", "", message_); }},
      {"GetAgentInfo", [&] { return GetAgentInfoImpl("", &result, &length, message_); }},
      {"GetAgentDetail", [&] { return GetAgentDetailImpl("", &result, &length, message_); }},
      {"GetOrderStatus", [&] { return GetOrderStatusImpl("", &result, &length, message_); }},
      {"GetNewNotice", [&] { return GetNewNoticeImpl(array.data(), &length, message_); }},
  };
  for (const auto& [name, call] : calls) {
    // Clears the previous call's text, which would otherwise satisfy the check for a function that
    // wrote no message.
    std::memset(message_, 0, sizeof message_);
    EXPECT_EQ(call(), -4) << name;
    EXPECT_EQ(message(), "SDK0025") << name;
  }
  // `result` and `length` are shared by the calls above, so these checks after the loop cover them
  // together.
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(length, -1);
  EXPECT_TRUE(com_.Requests().empty());
}

TEST_F(LegacyFunctionsTest, DirectPaymentReportsAPaymentTheHostRefused) {
  com_.On(kComm, "NTOPRDPY").Reply("[NTOPRRTNZ]\r\nSQRNBR=0000000002 ;REQSTS=NTE ;\r\n");
  // NTOPRDPY is scripted to accept and NTOPDDPY to refuse, so one batch can meet both answers.
  com_.On(kComm, "NTOPDDPY").Fail("D refused");
  std::string details;
  for (int i = 0; i < 2; ++i) {
    std::map<std::string, std::string> record =
        legacy_test::ValidPayRecord("REF" + std::to_string(i));
    // Only REF0 gets a BRDNBR, so the two records of the batch are not alike.
    if (i == 0) record["BRDNBR"] = "B0";
    for (const auto& [key, value] : record) details += key + "=" + value + " ;";
    details += "\r\n";
  }
  const int result = DirectPaymentImpl(details.c_str(), static_cast<int>(details.size()), message_);
  // A payment refused by the host answers -1, not the -9 of a failed query, and the host's own
  // text must reach the caller.
  EXPECT_EQ(result, -1) << message();
  EXPECT_NE(message().find("D refused"), std::string::npos) << message();
}

TEST_F(LegacyFunctionsTest, ARefusedPaymentBatchStillDeliversItsResults) {
  // Gives the message a known wording. The check for "payment 1 failed" then also shows that
  // payments are counted from 1.
  layer_->AddMessage("SDK0031", "payment %1 failed: %2");
  std::map<std::string, std::string> record = legacy_test::ValidPayRecord("REF0");
  // A negative amount makes the record invalid, so the batch is refused before anything is sent.
  record["TRSAMT"] = "-5";
  std::string details;
  for (const auto& [key, value] : record) details += key + "=" + value + " ;";
  char* result = nullptr;
  int length = 0;
  const int code =
      PaymentImpl("BUSCOD=N02030 ;BUSMOD=00003", details.c_str(), &result, &length, message_);
  EXPECT_NE(code, 0);
  EXPECT_NE(message().find("payment 1 failed"), std::string::npos) << message();
  // The buffer is handed out although the code is not 0, so a caller must read and release it
  // after a refusal too.
  const std::string results = Take(result, length);
  EXPECT_NE(results.find("ERRTXT="), std::string::npos) << results;
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

TEST_F(LegacyFunctionsTest, DirectPaymentReadsOnlyTheGivenBytes) {
  // Nothing of the text after the stated length reaches the host: no record, the batch is
  // refused before anything is sent.
  const std::string details = "YURREF=REF0 ;TRSAMT=1.00\r\n";
  EXPECT_NE(DirectPaymentImpl(details.c_str(), 0, message_), 0);
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

// A notice reply of count configured notices without fields, acknowledged up to the last.
std::string NoticeReply(int count) {
  std::string text = "[NTNFIDTAZ]\r\n";
  // For a count of 2 the notices are 100001 and 100002, and the closing record names 100002.
  for (int i = 1; i <= count; ++i) {
    text += "NTFCOD=NCPLAIN ;NTFDTA= ;SQRNBR=" + std::to_string(100000 + i) + " ;\r\n";
  }
  return text + "[NTNFIMAXZ]\r\nSQRNBR=" + std::to_string(100000 + count) + " ;\r\n";
}

TEST_F(LegacyFunctionsTest, NoticesTooLongForTheArrayStayWithTheHost) {
  // Makes NCPLAIN a configured notice code with an empty field list, so each notice yields only
  // its number and type.
  g_GlobalVar->SetNoticeParams({{"NCPLAIN", ""}});
  TUserInfo().SetUserNo("U0001");
  // Each delivered notice takes 31 characters, as in "MSGNBR=100001 ;MSGTYP=NCPLAIN" with its line
  // end. 3000 of them make 93000, well over the array's 65536.
  com_.On(kComm, "NTNFISQRZ").Reply(NoticeReply(3000));
  std::vector<char> array(legacy_api_test::kArraySize, 'x');
  int length = -1;
  EXPECT_EQ(GetNewNoticeImpl(array.data(), &length, message_), -9);
  EXPECT_GT(length, legacy_api_test::kArraySize);  // the whole length
  // Unlike a failed GetAccInfo, which leaves the array untouched, this failure leaves an empty
  // string in it.
  EXPECT_EQ(array[0], '\0');
  EXPECT_NE(message(), "");
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);  // no acknowledgement

  // Notices that fit are delivered whole and acknowledged; the call is not stamped.
  com_.Reset();
  SetMinimumInterval(FREQ_NOTIFY, 60000);
  // Two replies are needed: the first delivers the notices, the second answers the
  // acknowledgement.
  com_.On(kComm, "NTNFISQRZ").Reply(NoticeReply(2)).Reply("[OK]\r\nA=1 ;\r\n");
  ASSERT_EQ(GetNewNoticeImpl(array.data(), &length, message_), 0) << message();
  EXPECT_EQ(std::string(array.data()),
            "MSGNBR=100001 ;MSGTYP=NCPLAIN\r\nMSGNBR=100002 ;MSGTYP=NCPLAIN\r\n");
  EXPECT_EQ(length, static_cast<int>(std::strlen(array.data())));
  ASSERT_EQ(com_.Requests(kComm).size(), 2u);
  EXPECT_NE(com_.Requests(kComm)[1].text.find("OPRTYP=ACK"), std::string::npos);
  // An empty text means the call is allowed. Had GetNewNotice been stamped, the long interval set
  // above would refuse it here.
  EXPECT_EQ(CheckCallFrequency(FREQ_NOTIFY), "");
}

TEST_F(LegacyFunctionsTest, QueryAndAgencyFunctionsDeliverTheHostsRecords) {
  // GetOrderStatus refuses a user who is no merchant, so its case below depends on this setting.
  TUserInfo().SetMchUser(true);
  TCorpInfo().SetYurMch("M001");
  std::vector<char> array(legacy_api_test::kArraySize);
  // Runs a function that hands out a module-owned result; answers its code and text.
  const auto intoBuffer = [&](const std::function<int(char**, int*)>& call) {
    // Fresh variables for each call, so that no case sees a buffer already released by another.
    char* result = nullptr;
    int length = -1;
    const int code = call(&result, &length);
    return std::make_pair(code, Take(result, length));
  };
  // One row of the table: the scripted replies, the call, the pieces its text must contain and the
  // exact sequence of request keys.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::vector<std::string>>> replies;  // key -> replies
    std::function<std::pair<int, std::string>()> call;
    std::vector<std::string> expected;  // pieces of the output text
    std::vector<std::string> sentKeys;
  };
  // TOTAL=02 and SUM=3.00 agree with the two detail records of 1.00 and 2.00. Keep them in step
  // when changing either text.
  const std::string summary =
      "DBTACC=75500000000001 ;MEMO=wages ;TOTAL=02 ;SUM=3.00 ;YURREF=REF1 ;BBKNBR=75 ;"
      "MODALS=salary";
  const std::string details =
      "ACCNBR=12345678901234 ;CLTNAM=Worker ;TRSAMT=1.00\r\n"
      "ACCNBR=12345678901234 ;CLTNAM=Worker ;TRSAMT=2.00\r\n";
  const std::vector<Case> cases = {
      {"GetPaymentInfo",
       {{"NTQRYSTL", {"[NTSTLLSTZ]\r\nREQNBR=1 ;\r\n"}},
        {"NTSTLINF",
         {"[NTSTLINFZ]\r\nREQNBR=1 ;BUSCOD=N02030 ;CCYNBR=10 ;REQSTS=FIN ;RTNFLG=S ;\r\n"}}},
       [&] {
         // The list query yields only REQNBR=1; the status fields come from the second query,
         // where FIN is shown as Finished and S as Success.
         return intoBuffer([&](char** result, int* length) {
           return GetPaymentInfoImpl("BGNDAT=20200101 ;ENDDAT=20200409", result, length, message_);
         });
       },
       {"REQNBR=1", "C_REQSTS=Finished", "C_RTNFLG=Success"},
       {"NTQRYSTL", "NTSTLINF"}},
      {"QueryAgentList",
       {{"NTAGTLST", {"[NTAGTLSTZ]\r\nTRSTYP=BYSA\r\n"}}},
       [&] {
         int length = -1;
         const int code = QueryAgentListImpl("BUSCOD=N03010", array.data(), &length, message_);
         return std::make_pair(code, std::string(array.data(), static_cast<size_t>(length)));
       },
       {"BYSA=Salary"},
       {"NTAGTLST"}},
      {"AgentRequest",
       {{"NTAGCACC", {"[OK]\r\nA=1\r\n"}}, {"NTSALHDL", {"[NTREQNBRY]\r\nREQNBR=R1\r\n"}}},
       [&] {
         // This function hands out no text, so the case rests on the code and on NTAGCACC being
         // sent before NTSALHDL.
         return std::make_pair(AgentRequestImpl(summary.c_str(), details.c_str(), message_),
                               std::string());
       },
       {},
       {"NTAGCACC", "NTSALHDL"}},
      {"GetAgentInfo",
       {{"NTAGCINQ",
         {"[NTAGCINQZ]\r\nREQNBR=1 ;STSCOD=A ;BUSCOD=N03020 ;TRSTYP=AGT1 ;CCYNBR=10\r\n"}}},
       [&] {
         return intoBuffer([&](char** result, int* length) {
           return GetAgentInfoImpl("BGNDAT=20200101 ;ENDDAT=20200409", result, length, message_);
         });
       },
       {"REQNBR=1", "C_TRSTYP=Agency one", "C_CCYNBR=" + Cp936(u8"人民币")},
       {"NTAGCINQ"}},
      {"GetAgentDetail",
       {{"NTAGCINF", {"[NTAGCDTLY]\r\nACCNAM=A ;STSCOD=S\r\nACCNAM=B ;STSCOD=F ;ERRCOD=E1\r\n"}}},
       [&] {
         // The host's ACCNAM is delivered as CLTNAM, and the failed record with ERRCOD=E1 brings
         // in an ERRDSP field.
         return intoBuffer([&](char** result, int* length) {
           return GetAgentDetailImpl("REQNBR=R1", result, length, message_);
         });
       },
       {"CLTNAM=A", "CLTNAM=B", "ERRDSP="},
       {"NTAGCINF"}},
      {"GetOrderStatus",
       {{"NTORDSTS",
         {"[NTMRVSTSY]\r\nSEQNBR=1 ;SUBSEQ=1 ;STATE=done\r\n"
          "[NTORDSTSZ]\r\nSEQNBR=1 ;SUBSEQ=1 ;CCYNBR=10 ;ENDAMT=5.00\r\n",
          "[NTMRVSTSY]\r\nSEQNBR=2 ;SUBSEQ=1\r\n"}}},
       [&] {
         // The first reply spreads one order over two sections with the same SEQNBR and SUBSEQ;
         // the second section's fields are delivered with the prefix ORD. The second reply has no
         // such section, yet its record must still appear, and the key is expected twice among the
         // requests.
         return intoBuffer([&](char** result, int* length) {
           return GetOrderStatusImpl("BEGSEQ=100", result, length, message_);
         });
       },
       {"STATE=done", "ORDCCYNBR=10", "ORDENDAMT=5.00", "SEQNBR=2"},
       {"NTORDSTS", "NTORDSTS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's script and requests, so the key comparison below covers this case
    // alone.
    com_.Reset();
    for (const auto& [key, replies] : c.replies) {
      qvtest::QvComScript script = com_.On(kComm, key);
      for (const std::string& reply : replies) script.Reply(reply);
    }
    const auto [code, text] = c.call();
    EXPECT_EQ(code, 0) << message();
    for (const std::string& piece : c.expected) {
      EXPECT_NE(text.find(piece), std::string::npos) << piece << " in " << text;
    }
    std::vector<std::string> sent;
    for (const auto& request : com_.Requests(kComm)) sent.push_back(request.key);
    // Compares the whole list, so a missing, additional or reordered request fails the case.
    EXPECT_EQ(sent, c.sentKeys);
  }
}

TEST_F(LegacyFunctionsTest, OrderStatusOfAUserWhoIsNoMerchantIsRefusedBeforeSending) {
  TUserInfo().SetMchUser(false);
  char* result = nullptr;
  int length = -1;
  EXPECT_EQ(GetOrderStatusImpl("BEGSEQ=1", &result, &length, message_), -9);
  // Only the seven characters of the message code are compared, which leaves the wording after it
  // free.
  EXPECT_EQ(message().substr(0, 7), "SDK0135");
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(com_.Requests(kComm).empty());
}

}  // namespace
