// One definition-driven request through XmlComm: the transaction list query DCQRYTRS of the
// simulated bank's flow files (tests/fixtures/bank), answered by the QVCom double in one page,
// beside the bare packet reader and writer of the same request and response texts. The
// difference is the engine's own share: definition look-up, record checks and steps, the host
// exchange through the double and the output steps.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bank_files.h"
#include "common/fake_language_layer.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_user_info.h"
#include "sdk/dispatch/request_flow_engine.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/engine/definition_flow_engine.h"
#include "sdk/engine/store_environment.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/global_var.h"

namespace {

constexpr char kRequest[] =
    "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>DCQRYTRS</FUNNAM>"
    "<DATTYP>2</DATTYP><LGNNAM>ALICE</LGNNAM></INFO><SDKQRYTRSX><ACCNBR>755912345610601</ACCNBR>"
    "<BGNDAT>20240101</BGNDAT></SDKQRYTRSX></ZRTSDKPGK>";

// The installation, the module objects, a logged-in user and the engine, made once.
struct FlowWorld {
  FlowWorld() : environment(expression), engine(environment) {
    g_QVCom = new TQVCom(env.module());
    g_GlobalVar = new TGlobalVar();
    for (int type : {FREQ_QUERY, FREQ_OPERATE, FREQ_NOTIFY}) SetMinimumInterval(type, 0);
    TBaseInfo().SetAppName("QVSDK");
    TBaseInfo().SetVersion("5.1.0");
    TUserInfo().SetLoginName("ALICE");
    UserFrequencies::Add("ALICE");
    flow_test::InstallBankFiles(env, TLocalFile().GetPropDir());
    SetRequestFlowEngine(&engine);
    std::string rows = "[NTQRYTRSZ]\r\n";
    for (int i = 0; i < 20; ++i)
      rows += "AMT=" + std::to_string(i) + ".00 ;HSTSEQ=" + std::to_string(i) + "\r\n";
    env.com()
        .On(qvtest::qvcom_entry::kComm, "NTQRYTRS")
        .Always()
        .Reply(rows + "[NTQRYTRSY]\r\nCONKEY=\r\n");
  }

  qvtest::QvComTestEnvironment env;
  std::shared_ptr<FakeLanguageLayer> layer = std::make_shared<FakeLanguageLayer>(936);
  ScopedLanguageLayer scopedLayer{layer};
  TQVExpression expression;
  StoreEngineEnvironment environment;
  DefinitionFlowEngine engine;
};

FlowWorld& World() {
  static FlowWorld* world = new FlowWorld();  // lives to the end of the process
  return *world;
}

std::string RunOnce() {
  char* result = nullptr;
  int length = 0;
  char message[256] = {};
  XmlCommImpl(kRequest, &result, &length, message);
  std::string response(result != nullptr ? result : "", static_cast<size_t>(length));
  delete[] result;
  return response;
}

void BM_FlowThroughXmlComm(benchmark::State& state) {
  World();
  if (RunOnce().find("<RETCOD>0</RETCOD>") == std::string::npos) {
    state.SkipWithError("the fixture flow did not succeed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce());
}

void BM_BareReaderAndWriter(benchmark::State& state) {
  World();
  const std::string response = RunOnce();
  QVIniPlus responsePacket;
  int encoding = 0;
  QVString error;
  ParseRequestXml(QVString(response), responsePacket, encoding, error, nullptr);
  for (auto _ : state) {
    QVIniPlus packet;
    ParseRequestXml(QVString(kRequest), packet, encoding, error, nullptr);
    benchmark::DoNotOptimize(PacketToXml(responsePacket, false, false));
  }
}

}  // namespace

BENCHMARK(BM_BareReaderAndWriter)->Name("request_flow/ref/DCQRYTRS");
BENCHMARK(BM_FlowThroughXmlComm)->Name("request_flow/xmlcomm/DCQRYTRS");
BENCHMARK_MAIN();
