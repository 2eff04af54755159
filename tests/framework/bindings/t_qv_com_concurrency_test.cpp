// Host calls of one TQVCom from several threads: the first load of the field-definition tables,
// the option and the speed are shared by them and must be guarded.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "qvcom_test_environment.h"
#include "framework/types/qv_string.h"

namespace {

TEST(QvComConcurrencyTest, ThreadsShareTheTablesAndTheSpeed) {
  qvtest::QvComTestEnvironment env;
  env.SetDispAllField("TRUE");
  env.WriteDefinitions("FLDDEF.INI", "[NTQACINFZ]\r\nACCNBR=1\r\nBALAMT=1\r\n");
  env.com().On("Comm").Always().Reply("[NTQACINFZ]\r\nACCNBR=1 ;\r\n");
  env.com().On("CommString").Always().Reply("x");
  env.com().SetSpeed(1500);
  TQVCom com(env.module());
  const uint32_t mainThread = GDM::MainThreadId();

  constexpr int kThreads = 4;
  std::vector<std::string> last(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      GDM::AttachDataContainer(mainThread);  // the property folder lives in the main container
      com.InitThreadGlobalData();
      for (int i = 0; i < 20; ++i) {
        QVString reply;
        com.Comm(2002, "NTQACINF", "", reply, false);
        last[t] = reply;
        std::string plain;
        com.CommString(2002, "NTQACINF", "", plain);
        (void)com.GetSpeed();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& reply : last) {
    EXPECT_EQ(reply, "[NTQACINFZ]\r\nACCNBR=1 ;BALAMT= ;\r\n");
  }
  EXPECT_EQ(com.GetSpeed(), "1.5KB");
  EXPECT_EQ(env.com().OpenBuffers(), 0);
}

}  // namespace
