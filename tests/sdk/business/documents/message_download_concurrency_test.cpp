// Downloads of one message on several threads at once: their temporary files share one name, and
// every download still answers the whole document.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "documents_fixture.h"
#include "framework/bindings/gdm.h"
#include "framework/system/t_local_file.h"
#include "framework/types/base64.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"

namespace {

using namespace documents_test;

class MessageDownloadConcurrencyTest : public DocumentsFixture {};

// Runs 8 threads of 40 downloads against one manager. Every notice names M5, which makes the
// temporary names collide.
TEST_F(MessageDownloadConcurrencyTest, DownloadsOfOneMessageEachGetTheWholeDocument) {
  const std::string temp = env_.installation().root() + "Temp/";
  // The folder is set and created before the threads start, as all of them use it.
  TLocalFile().SetTempDir(temp);
  (void)platform::DefaultFileSystem().CreateFolder(temp);
  Define("ISSWXLST");
  const std::string line(3000, 'x');
  com_.On(kComm, "ISSWXLST").Always().Reply("[ISSWXLSTZ1]\r\nSWXFLG=I ;SWMNBR=M5 ;\r\n");
  com_.On(kComm, "ISSWIRTV").Always().Reply("[ISSWIRTVZ1]\r\nSWMNBR=SW1 ;\r\n");
  // The last character of a text is dropped, so the "y" goes and 3000 x's remain, exactly RECLEN.
  com_.On(kComm, "SWLSISWF")
      .Always()
      .Reply("[SWLSISWFZ2]\r\nRECLEN=3000 ;SWFTXT=" + line + "y ;\r\n");

  const uint32_t mainThread = GDM::MainThreadId();
  DownByNtfMgr manager;
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it; the references stay valid because the
    // threads are joined within this scope.
    threads.emplace_back([&, t] {
      GDM::AttachDataContainer(mainThread);
      g_QVCom->InitThreadGlobalData();
      for (int round = 0; round < kRounds; ++round) {
        QVIniPlus response;
        QVString error;
        const int result = manager.Execute(
            "DownMieByNtf", Packet({{"SDKMIELSTX", {Rec("OPTNBR=1")}}}), response, error);
        // 3000 bytes give 4000 Base64 characters, below the 5000 of one piece, so record 0 holds
        // the whole document.
        if (result != 0 || Base64::Decode(response.GetField("SDKNTMIE2Y", "MIEDTA", 0)) != line) {
          // Each thread writes its own element, so no lock is needed; the vector is read after the
          // joins.
          ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

}  // namespace
