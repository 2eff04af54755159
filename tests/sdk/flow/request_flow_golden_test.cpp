// Definition-driven requests end to end: request XML into XmlComm, the engine with the simulated
// bank's flow files (tests/fixtures/bank), the host transactions and the response XML. One table
// of the bank's flows, each run on both back ends of BankFlowTest: the QVCom double, and the built
// libQVCom.so against the simulated host, which packs and reads the records by the bank's
// fixed-width definitions. A row states what the host answers, the records that reach it and
// what comes back; on the double, the golden record texts it receives are pinned as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "sdk/engine/request_flow.h"

namespace {

using dispatch_test::Packet;
using dispatch_test::RunXmlComm;
using qvtest::RecordSections;

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>";

std::string Info(const std::string& function, int retcod, const std::string& errmsg = "") {
  return "<INFO><DATTYP>2</DATTYP><ERRMSG>" + errmsg + "</ERRMSG><FUNNAM>" + function +
         "</FUNNAM><LGNNAM>ALICE</LGNNAM><RETCOD>" + std::to_string(retcod) + "</RETCOD></INFO>";
}

// One transaction as the host received it.
struct HostCall {
  std::string interfaceName;
  RecordSections sections;
  bool operator==(const HostCall&) const = default;
};

void PrintTo(const HostCall& call, std::ostream* out) {
  *out << call.interfaceName << ":";
  for (const auto& [section, records] : call.sections) {
    *out << " [" << section << "]";
    for (const auto& record : records) {
      *out << " {";
      for (const auto& [field, value] : record) *out << field << "=" << value << ";";
      *out << "}";
    }
  }
}

struct FlowCase {
  const char* name = "";
  // Interface to the replies the host gives in turn (the last one repeats).
  std::vector<std::pair<std::string, std::vector<RecordSections>>> host{};
  std::string request{};
  std::vector<HostCall> sent{};
  std::string response{};                    // the whole response, when given
  std::vector<std::string> responseHolds{};  // parts of it otherwise
  std::vector<std::string> doubleTexts{};    // the record texts the double receives, when given
};

constexpr char kAccount[] = "755912345610601";

std::string BatchRecords(int count, bool repeatFirst = false) {
  std::string records;
  for (int i = 0; i < count; ++i)
    records += "<SDKBATPAYX><YURREF>R" + std::to_string(repeatFirst ? 1 : i) + "</YURREF><DBTACC>" +
               kAccount + "</DBTACC><TRSAMT>1.00</TRSAMT></SDKBATPAYX>";
  return records;
}

// The batch payment's pages of 100: every record with the default currency 10.
std::vector<HostCall> BatchPages(int count) {
  std::vector<HostCall> pages;
  for (int i = 0; i < count; ++i) {
    if (i % 100 == 0) pages.push_back({"NTBATPAY", {{"NTBATPAYX", {}}}});
    pages.back().sections["NTBATPAYX"].push_back({{"CCYNBR", "10"},
                                                  {"DBTACC", kAccount},
                                                  {"TRSAMT", "1.00"},
                                                  {"YURREF", "R" + std::to_string(i)}});
  }
  return pages;
}

std::vector<HostCall> Loops(int count) {
  return std::vector<HostCall>(static_cast<size_t>(count), HostCall{"NTLOOP", {}});
}

const FlowCase kFlows[] = {
    {.name = "AQueryIsContinuedByTwoKeysAndAnsweredUnderItsPublicName",
     .host = {{"NTQRYTRS",
               {{{"NTQRYTRSZ", {{{"AMT", "1.00"}, {"HSTSEQ", "1"}}}},
                 {"NTQRYTRSY", {{{"CONDAT", "20240102"}, {"CONKEY", "K1"}}}}},
                {{"NTQRYTRSZ", {{{"AMT", "2.00"}, {"HSTSEQ", "2"}}}},
                 {"NTQRYTRSY", {{{"CONDAT", "20240103"}, {"CONKEY", ""}}}}}}}},
     .request = Packet("DCQRYTRS", "2",
                       "<SDKQRYTRSX><ACCNBR>755912345610601</ACCNBR><BGNDAT>20240101</BGNDAT>"
                       "</SDKQRYTRSX><STRAY><A>1</A></STRAY>"),
     .sent = {{"NTQRYTRS",
               {{"NTQRYTRSX",
                 {{{"ACCNBR", kAccount},
                   {"BBKNBR", "75"},
                   {"BGNDAT", "20240101"},
                   {"ENDDAT", "20240101"}}}},
                {"NTQRYTRSY", {{}}}}},
              {"NTQRYTRS",
               {{"NTQRYTRSX",
                 {{{"ACCNBR", kAccount},
                   {"BBKNBR", "75"},
                   {"BGNDAT", "20240101"},
                   {"ENDDAT", "20240101"}}}},
                {"NTQRYTRSY", {{{"CONDAT", "20240102"}, {"CONKEY", "K1"}}}}}}},
     .response = std::string(kDeclaration) + "<ZRTSDKPGK>" + Info("DCQRYTRS", 0) +
                 "<SDKQRYTRSZ><AMT>1.00</AMT></SDKQRYTRSZ><SDKQRYTRSZ><AMT>2.00</AMT></SDKQRYTRSZ>"
                 "</ZRTSDKPGK>",
     .doubleTexts = {"[NTQRYTRSX]\r\nACCNBR=755912345610601 ;BBKNBR=75 ;BGNDAT=20240101 ;"
                     "ENDDAT=20240101\r\n[NTQRYTRSY]\r\nCONDAT= ;CONKEY=\r\n",
                     "[NTQRYTRSX]\r\nACCNBR=755912345610601 ;BBKNBR=75 ;BGNDAT=20240101 ;"
                     "ENDDAT=20240101\r\n[NTQRYTRSY]\r\nCONDAT=20240102 ;CONKEY=K1\r\n"}},
    {.name = "ABatchOf250RecordsGoesOutInPagesOf100WithTheDefaultCurrency",
     .host = {{"NTBATPAY", {{{"NTBATPAYZ", {{{"REQSTS", "OK"}}}}}}}},
     .request = Packet("DCBATPAY", "2", BatchRecords(250)),
     .sent = BatchPages(250),
     .responseHolds = {"<RETCOD>0</RETCOD>"}},
    {.name = "ARepeatedReferenceIsRefusedBeforeAnythingIsSent",
     .request = Packet("DCBATPAY", "2", BatchRecords(2, true)),
     .responseHolds = {"<RETCOD>-3</RETCOD>", "record 2: "}},
    {.name = "AChainedStatusQueryAnswersThePayment",
     .host = {{"NTPAYCHN", {{{"NTPAYRSTZ", {{{"REQNBR", "0001"}, {"YURREF", "R1"}}}}}}},
              {"NTQPAYST", {{{"NTQPAYSTZ", {{{"REQNBR", "0001"}, {"RTNFLG", "S"}}}}}}}},
     .request = Packet("DCPAYCHN", "2",
                       "<SDKPAYCHNX><YURREF>R1</YURREF><DBTACC>755912345610601</DBTACC>"
                       "<TRSAMT>1.00</TRSAMT></SDKPAYCHNX>"),
     // The status query's request holds the payment's visible output, without YURREF.
     .sent = {{"NTPAYCHN",
               {{"NTPAYCHNX", {{{"DBTACC", kAccount}, {"TRSAMT", "1.00"}, {"YURREF", "R1"}}}}}},
              {"NTQPAYST", {{"NTQPAYSTX", {{{"REQNBR", "0001"}}}}}}},
     .response = std::string(kDeclaration) + "<ZRTSDKPGK>" + Info("DCPAYCHN", 0) +
                 "<SDKPAYSTSZ><REQNBR>0001</REQNBR><RTNFLG>S</RTNFLG></SDKPAYSTSZ></ZRTSDKPGK>",
     .doubleTexts = {"[NTPAYCHNX]\r\nDBTACC=755912345610601 ;TRSAMT=1.00 ;YURREF=R1\r\n",
                     "[NTQPAYSTX]\r\nREQNBR=0001\r\n"}},
    {.name = "AnInsideOnlyRequestIsRefused",
     .request = Packet("DCPAYSTS", "2"),
     .responseHolds = {"<RETCOD>-3</RETCOD>", "<ERRMSG>SDKN006: inside only</ERRMSG>"}},
    // Listed names are upper case: this one goes to the registry, whose default refuses it.
    {.name = "ALowerCaseNameIsNotAListedFlow",
     .request = Packet("dcqrytrs", "2"),
     .responseHolds = {"<RETCOD>-3</RETCOD>",
                       "<ERRMSG>QVCN041: The request is not defined</ERRMSG>"}},
    // One host call per link of the chain.
    {.name = "AChainOfNextRequestsEndsAtTheLimit",
     .host = {{"NTLOOP", {{}}}},
     .request = Packet("DCLOOP", "2"),
     .sent = Loops(kRequestChainLimit),
     .responseHolds = {"<RETCOD>-3</RETCOD>",
                       "<ERRMSG>[RequestFlow]The chain of next requests from DCLOOP is longer than "
                       "16 requests.</ERRMSG>"}},
};

class RequestFlowGoldenTest : public flow_test::BankFlowTest {
 protected:
  RequestFlowGoldenTest() {
    layer_->AddMessage("SDKN005", "record %1: ");
    layer_->AddMessage("SDKN001", "%1 repeats a value");
    layer_->AddMessage("SDKN006", "inside only");
  }

  // Every transaction the host received, in order, with the code of each.
  std::vector<HostCall> Received(std::vector<int>* codes) {
    std::vector<HostCall> calls;
    for (const char* name : {"NTQRYTRS", "NTBATPAY", "NTPAYCHN", "NTQPAYST", "NTLOOP"})
      for (const qvtest::ReceivedRecords& call : host().ReceivedCalls(name)) {
        calls.push_back({name, call.sections});
        codes->push_back(call.code);
      }
    return calls;
  }
};

INSTANTIATE_TEST_SUITE_P(BackEnds, RequestFlowGoldenTest, qvtest::kQvComBackEnds,
                         qvtest::BackEndName);

TEST_P(RequestFlowGoldenTest, TheBanksFlows) {
  for (const FlowCase& flow : kFlows) {
    SCOPED_TRACE(flow.name);
    for (const auto& [interfaceName, replies] : flow.host)
      host().AnswerRecordPages(interfaceName, replies);
    const size_t before = host().IsDouble() ? Sent().size() : 0;
    std::vector<int> codesBefore;
    const size_t callsBefore = Received(&codesBefore).size();

    const auto outcome = RunXmlComm(flow.request);
    if (!flow.response.empty()) {
      EXPECT_EQ(outcome.response, flow.response);
    }
    for (const std::string& part : flow.responseHolds)
      EXPECT_NE(outcome.response.find(part), std::string::npos) << outcome.response;

    std::vector<int> codes;
    std::vector<HostCall> calls = Received(&codes);
    calls.erase(calls.begin(), calls.begin() + static_cast<long>(callsBefore));
    EXPECT_EQ(calls, flow.sent);
    for (size_t i = callsBefore; i < codes.size(); ++i) EXPECT_EQ(codes[i], 2002);
    if (host().IsDouble() && !flow.doubleTexts.empty()) {
      const std::vector<std::string> texts = Sent();
      EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
                flow.doubleTexts);
    }
  }
}

}  // namespace
