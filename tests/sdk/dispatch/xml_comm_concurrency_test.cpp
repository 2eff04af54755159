// XmlComm from several threads at once: the first requests race to build the registry, requests
// of registered, unregistered and host-defined names run side by side, a login replaces the error
// catalogue and a family installs a fixed-argument body meanwhile. Unknown names must never grow
// the registry, and every answer must be the one its request alone would get.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_fixture.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "sdk/dispatch/error_catalogue.h"
#include "sdk/dispatch/legacy_functions.h"

namespace {

using dispatch_test::Packet;
using dispatch_test::RunXmlComm;
using qvtest::qvcom_entry::kComm;

class CountMgr : public BaseBusiness {
 public:
  QVString FunctionList() const override { return "Count"; }
  int Execute(const QVString&, const QVIniPlus& request, QVIniPlus& response, QVString&) override {
    response.PutField("OUT", "N", request.GetField("IN", "N", 0), 0);
    return 0;
  }
};

int QuietBody(LegacyCall&) { return 0; }

class XmlCommConcurrencyTest : public dispatch_test::DispatchFixture {};

TEST_F(XmlCommConcurrencyTest, RequestsOfSeveralThreadsRunAtOnce) {
  DestroyBusinessRegistry();  // the threads' first requests build it, around the manager
  RegisterBusiness(std::make_unique<CountMgr>());
  Define("NTHOSTED");
  com_.On(kComm, "NTHOSTED").Always().Reply("[NTHOSTEDZ]\r\nV=7\r\n");
  const uint32_t mainThread = GDM::MainThreadId();

  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      GDM::AttachDataContainer(mainThread);
      g_QVCom->InitThreadGlobalData();
      for (int i = 0; i < kRounds; ++i) {
        const std::string n = std::to_string(t * 1000 + i);
        const auto count = RunXmlComm(Packet("Count", "2", "<IN><N>" + n + "</N></IN>"));
        const auto unknown = RunXmlComm(Packet("NTUNKNOWN" + n, "2"));
        const auto hosted = RunXmlComm(Packet("NTHOSTED", "2"));
        const auto legacy = RunXmlComm(Packet("SetAlive", "1"));
        const bool right =
            count.response.find("<RETCOD>0</RETCOD></INFO><OUT><N>" + n + "</N></OUT>") !=
                std::string::npos &&
            unknown.response.find("<RETCOD>-3</RETCOD>") != std::string::npos &&
            hosted.response.find("<NTHOSTEDZ><V>7</V></NTHOSTEDZ>") != std::string::npos &&
            legacy.result == 0;
        if (!right) ++wrong;
      }
    });
  }
  // Meanwhile logins replace the catalogue and a body is installed and removed.
  for (int round = 0; round < 200; ++round) {
    QVIni catalogue;
    catalogue[kCatalogueChinese]["QVCN041"] = "undefined %1 " + std::to_string(round);
    ErrorCatalogue::Replace(catalogue);
    SetLegacyBody("SetAlive", round % 2 == 0 ? &QuietBody : nullptr);
  }
  for (std::thread& thread : threads) thread.join();
  SetLegacyBody("SetAlive", nullptr);

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(IsBusinessRegistryBuilt());
  // The module's managers and Count; no unknown name was added.
  std::vector<std::string> expected{"Count"};
  for (const BusinessFactory& row : BusinessFactories()) {
    for (const std::string& name : SplitFunctionList(row.create()->FunctionList())) {
      expected.push_back(name);
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(RegisteredFunctionNames(), expected);
  EXPECT_EQ(com_.Requests(kComm).size(), static_cast<size_t>(kThreads * kRounds));
  EXPECT_EQ(com_.OpenBuffers(), 0);
  ErrorCatalogue::Clear();
}

}  // namespace
