// Thread registration of the store: registration at load, attaching to the main thread, private
// containers, and the failures of unregistered threads and wrong attach targets.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "store/store_calls.h"
#include "framework/types/t_exception.h"

namespace {

using gdm_test::ErrorText;
using gdm_test::GdmFixture;
using gdm_test::StoreEntry;
using gdm_test::ThrownText;

uint32_t ThisThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// Runs body on a new thread and waits for it.
void OnOtherThread(const std::function<void()>& body) { std::thread(body).join(); }

using StoreThreadsTest = GdmFixture;

TEST_F(StoreThreadsTest, LoadingRegistersTheLoadingThreadOnly) {
  EXPECT_EQ(StoreEntry<gdm::HasDataContainerFn>(gdm::kHasDataContainer)(), 1);
  EXPECT_EQ(GDM::MainThreadId(), ThisThreadId());
  // The binding published the module handle on the loading thread's container.
  EXPECT_EQ(GDM::GetHandle("SYS:BASEDLL:GDM"),
            reinterpret_cast<uintptr_t>(GDM::GetInstance().module()));
  OnOtherThread([] { EXPECT_FALSE(GDM::HasDataContainer()); });
}

TEST_F(StoreThreadsTest, UnregisteredThreadFailsWithGdmd001AndReportsOnStandardError) {
  GDM::SetInt("K", 5);
  OnOtherThread([] {
    ::testing::internal::CaptureStderr();
    ErrorText error;
    int32_t value = 77;
    EXPECT_EQ(StoreEntry<gdm::GetInt32Fn>(gdm::kGetInt)("K", &value, error.text), -1);
    EXPECT_EQ(error.str(), "GDMD001 DataContainer of main thread not found.");
    EXPECT_EQ(value, 77);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("GDM ERROR: GDMD001 DataContainer not init.gdm thread " +
                            std::to_string(ThisThreadId())),
              std::string::npos)
        << reported;
    // Entries without an error buffer leave the text as the thread's last store error, and the
    // binding raises it.
    EXPECT_EQ(ThrownText([] { GDM::HasInt("K"); }),
              "GDMD001 DataContainer of main thread not found.");
    EXPECT_EQ(ThrownText([] { GDM::DeleteHandle("K"); }),
              "GDMD001 DataContainer of main thread not found.");
    EXPECT_EQ(ThrownText([] { GDM::SetString("K", "x"); }),
              "GDMD001 DataContainer of main thread not found.");
  });
  EXPECT_FALSE(GDM::HasString("K"));
}

TEST_F(StoreThreadsTest, AttachedThreadSharesTheMainContainer) {
  GDM::SetString("SYS:BASE:APPNAM", "QVSdkManager");
  const uint32_t mainId = GDM::MainThreadId();
  OnOtherThread([mainId] {
    EXPECT_NE(GDM::AttachDataContainer(mainId), 0);
    EXPECT_TRUE(GDM::HasDataContainer());
    EXPECT_EQ(GDM::GetString("SYS:BASE:APPNAM"), "QVSdkManager");
    // A second registration keeps the shared container.
    GDM::InitDataContainer();
    GDM::SetInt("FROM:WORKER", 9);
  });
  EXPECT_EQ(GDM::GetInt("FROM:WORKER"), 9);
}

TEST_F(StoreThreadsTest, AttachFailuresLeaveTheCallerAsItWas) {
  const uint32_t mainId = GDM::MainThreadId();
  uint32_t attachedId = 0;
  OnOtherThread([&] {
    GDM::AttachDataContainer(mainId);
    attachedId = ThisThreadId();
  });
  OnOtherThread([&] {
    EXPECT_EQ(ThrownText([&] { GDM::AttachDataContainer(attachedId); }),
              "GDMD002 DataContainer of main thread is NULL.");
    EXPECT_EQ(ThrownText([] { GDM::AttachDataContainer(0x7FFFFFF0u); }),
              "GDMD002 DataContainer of main thread not found.");
    EXPECT_FALSE(GDM::HasDataContainer());
    // The ordinal itself answers 0 with the text as last store error.
    ErrorText error;
    EXPECT_EQ(StoreEntry<gdm::AttachDataContainerFn>(gdm::kAttachDataContainer)(0x7FFFFFF0u), 0);
    EXPECT_EQ(StoreEntry<gdm::GetLastStoreErrorFn>(gdm::kGetLastStoreError)(error.text), -1);
    EXPECT_EQ(error.str(), "GDMD002 DataContainer of main thread not found.");
  });
  // Attaching to one's own container changes nothing.
  GDM::SetInt("MINE", 1);
  EXPECT_NE(GDM::AttachDataContainer(mainId), 0);
  EXPECT_EQ(GDM::GetInt("MINE"), 1);
}

TEST_F(StoreThreadsTest, PrivateContainerStaysReachableAfterItsOwnerAttaches) {
  GDM::SetInt("SHARED", 1);
  const uint32_t mainId = GDM::MainThreadId();
  uint32_t privateId = 0;
  OnOtherThread([&] {
    privateId = ThisThreadId();
    GDM::InitDataContainer();
    GDM::SetInt("PRIVATE", 2);
    EXPECT_FALSE(GDM::HasInt("SHARED"));
    // Only the store's module handle is there from the start, as in the loading thread's.
    EXPECT_EQ(GDM::GetHandle("SYS:BASEDLL:GDM"),
              reinterpret_cast<uintptr_t>(GDM::GetInstance().module()));
    GDM::AttachDataContainer(mainId);
    EXPECT_EQ(GDM::GetInt("SHARED"), 1);
    EXPECT_FALSE(GDM::HasInt("PRIVATE"));
  });
  OnOtherThread([&] {
    GDM::AttachDataContainer(privateId);
    EXPECT_EQ(GDM::GetInt("PRIVATE"), 2);
  });
  EXPECT_FALSE(GDM::HasInt("PRIVATE"));
}

TEST_F(StoreThreadsTest, SmallEntriesDoWhatTheySay) {
  StoreEntry<gdm::FreeStoreBufferFn>(gdm::kFreeStoreBuffer)(nullptr);
  StoreEntry<gdm::NoOperationFn>(gdm::kNoOperation)();
  EXPECT_NE(StoreEntry<gdm::InitDataContainerFn>(gdm::kInitDataContainer)(), 0u);
  ErrorText error;
  EXPECT_EQ(StoreEntry<gdm::GetLastStoreErrorFn>(gdm::kGetLastStoreError)(error.text), 0);
  EXPECT_EQ(error.str(), "");
  EXPECT_EQ(GDM::Entry(0), nullptr);
  EXPECT_EQ(GDM::Entry(9999), nullptr);
}

}  // namespace
