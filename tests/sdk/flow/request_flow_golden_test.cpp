// Definition-driven requests end to end: request XML into XmlComm, the engine with the simulated
// bank's flow files (tests/fixtures/bank), the host request texts the QVCom double receives, and
// the response XML. Golden texts pin what is sent and what comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "sdk/engine/request_flow.h"

namespace {

using dispatch_test::Packet;
using dispatch_test::RunXmlComm;
using qvtest::qvcom_entry::kComm;

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>";

std::string Info(const std::string& function, int retcod, const std::string& errmsg = "") {
  return "<INFO><DATTYP>2</DATTYP><ERRMSG>" + errmsg + "</ERRMSG><FUNNAM>" + function +
         "</FUNNAM><LGNNAM>ALICE</LGNNAM><RETCOD>" + std::to_string(retcod) + "</RETCOD></INFO>";
}

class RequestFlowGoldenTest : public flow_test::BankFixture {};

TEST_F(RequestFlowGoldenTest, AQueryIsContinuedByTwoKeysAndAnsweredUnderItsPublicName) {
  com_.On(kComm, "NTQRYTRS")
      .Reply("[NTQRYTRSZ]\r\nAMT=1.00 ;HSTSEQ=1\r\n[NTQRYTRSY]\r\nCONDAT=20240102 ;CONKEY=K1\r\n")
      .Reply("[NTQRYTRSZ]\r\nAMT=2.00 ;HSTSEQ=2\r\n[NTQRYTRSY]\r\nCONDAT=20240103 ;CONKEY=\r\n");
  const auto outcome = RunXmlComm(
      Packet("DCQRYTRS", "2",
             "<SDKQRYTRSX><ACCNBR>755912345610601</ACCNBR><BGNDAT>20240101</BGNDAT></SDKQRYTRSX>"
             "<STRAY><A>1</A></STRAY>"));
  EXPECT_EQ(outcome.result, 0) << outcome.message;
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "[NTQRYTRSX]\r\nACCNBR=755912345610601 ;BBKNBR=75 ;BGNDAT=20240101 ;"
                        "ENDDAT=20240101\r\n[NTQRYTRSY]\r\nCONDAT= ;CONKEY=\r\n",
                        "[NTQRYTRSX]\r\nACCNBR=755912345610601 ;BBKNBR=75 ;BGNDAT=20240101 ;"
                        "ENDDAT=20240101\r\n[NTQRYTRSY]\r\nCONDAT=20240102 ;CONKEY=K1\r\n",
                    }));
  EXPECT_EQ(com_.Requests(kComm)[0].mode, 2002);
  EXPECT_EQ(outcome.response,
            std::string(kDeclaration) + "<ZRTSDKPGK>" + Info("DCQRYTRS", 0) +
                "<SDKQRYTRSZ><AMT>1.00</AMT></SDKQRYTRSZ><SDKQRYTRSZ><AMT>2.00</AMT></SDKQRYTRSZ>"
                "</ZRTSDKPGK>");
}

TEST_F(RequestFlowGoldenTest, ABatchOf250RecordsGoesOutInPagesOf100) {
  com_.On(kComm, "NTBATPAY").Always().Reply("[NTBATPAYZ]\r\nREQSTS=OK\r\n");
  std::string records;
  for (int i = 0; i < 250; ++i)
    records += "<SDKBATPAYX><YURREF>R" + std::to_string(i) +
               "</YURREF><DBTACC>755912345610601</DBTACC><TRSAMT>1.00</TRSAMT></SDKBATPAYX>";
  const auto outcome = RunXmlComm(Packet("DCBATPAY", "2", records));
  EXPECT_EQ(outcome.result, 0) << outcome.message;
  std::vector<int> sizes;
  for (const std::string& text : Sent()) {
    QVIniPlus sent;
    sent.Parse(text);
    sizes.push_back(sent.GetSectionSize("NTBATPAYX"));
    EXPECT_EQ(sent.GetField("NTBATPAYX", "CCYNBR", 0), "10");  // the default reached the host
  }
  EXPECT_EQ(sizes, (std::vector<int>{100, 100, 50}));
}

TEST_F(RequestFlowGoldenTest, ARepeatedReferenceIsRefusedBeforeAnythingIsSent) {
  layer_->AddMessage("SDKN005", "record %1: ");
  layer_->AddMessage("SDKN001", "%1 repeats a value");
  const std::string record =
      "<SDKBATPAYX><YURREF>R1</YURREF><DBTACC>755912345610601</DBTACC><TRSAMT>1.00</TRSAMT>"
      "</SDKBATPAYX>";
  const auto outcome = RunXmlComm(Packet("DCBATPAY", "2", record + record));
  EXPECT_NE(outcome.response.find("<RETCOD>-3</RETCOD>"), std::string::npos);
  EXPECT_NE(outcome.response.find("record 2: "), std::string::npos) << outcome.response;
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RequestFlowGoldenTest, AChainedStatusQueryAnswersThePayment) {
  com_.On(kComm, "NTPAYCHN").Reply("[NTPAYRSTZ]\r\nREQNBR=0001 ;YURREF=R1\r\n");
  com_.On(kComm, "NTQPAYST").Reply("[NTQPAYSTZ]\r\nREQNBR=0001 ;RTNFLG=S\r\n");
  const auto outcome = RunXmlComm(
      Packet("DCPAYCHN", "2",
             "<SDKPAYCHNX><YURREF>R1</YURREF><DBTACC>755912345610601</DBTACC><TRSAMT>1.00</TRSAMT>"
             "</SDKPAYCHNX>"));
  EXPECT_EQ(outcome.result, 0) << outcome.message;
  // The status query's request holds the payment's visible output, without YURREF.
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "[NTPAYCHNX]\r\nDBTACC=755912345610601 ;TRSAMT=1.00 ;YURREF=R1\r\n",
                        "[NTQPAYSTX]\r\nREQNBR=0001\r\n",
                    }));
  EXPECT_EQ(outcome.response, std::string(kDeclaration) + "<ZRTSDKPGK>" + Info("DCPAYCHN", 0) +
                                  "<SDKPAYSTSZ><REQNBR>0001</REQNBR><RTNFLG>S</RTNFLG>"
                                  "</SDKPAYSTSZ></ZRTSDKPGK>");
}

TEST_F(RequestFlowGoldenTest, RefusalsOfTheDriver) {
  layer_->AddMessage("SDKN006", "inside only");
  struct Case {
    std::string function;
    int retcod;
    std::string errmsg;
  };
  const Case cases[] = {
      {"DCPAYSTS", -3, "SDKN006: inside only"},
      // Listed names are upper case: this one goes to the registry, whose default refuses it.
      {"dcqrytrs", -3, "QVCN041: The request is not defined"},
      {"DCLOOP", -3,
       "[RequestFlow]The chain of next requests from DCLOOP is longer than 16 requests."},
  };
  com_.On(kComm).Always().Reply("[X]\r\nA=1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    const auto outcome = RunXmlComm(Packet(c.function, "2"));
    EXPECT_NE(outcome.response.find("<RETCOD>" + std::to_string(c.retcod) + "</RETCOD>"),
              std::string::npos)
        << outcome.response;
    EXPECT_NE(outcome.response.find("<ERRMSG>" + c.errmsg + "</ERRMSG>"), std::string::npos)
        << outcome.response;
  }
  // The loop made one host call per link of the chain.
  int loops = 0;
  for (const auto& request : com_.Requests(kComm)) loops += request.key == "NTLOOP";
  EXPECT_EQ(loops, kRequestChainLimit);
}

}  // namespace
