// Before the module installs its store access, every call raises as GDM does before gdm is loaded.
#include "framework/config/store_access.h"

#include <gtest/gtest.h>

#include "framework/types/t_exception.h"

namespace {

TEST(StoreAccessTest, WithoutAnInstalledAccessEveryCallRaisesNotLoaded) {
  ASSERT_EQ(SetModuleStoreAccess(nullptr), nullptr);
  StoreAccess& store = ModuleStoreAccess();
  EXPECT_THROW(store.GetPropertyItem("SYS:BASE:LOGCFG", "LOGPATH"), TException);
  EXPECT_THROW(store.SetInt("SYS:BASE:MAINTHREADID", 1), TException);
  EXPECT_THROW(store.HasString("SYS:BASE:APPNAM"), TException);
  try {
    store.GetString("SYS:USER:CERT");
    ADD_FAILURE() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "QVFR049");
  }
}

}  // namespace
