// The store access of the crypto binding and the log goes to the real store through GDM unless a
// test installs a double.
#include "framework/bindings/store_access.h"

#include <gtest/gtest.h>

#include "framework/bindings/gdm.h"
#include "store/gdm_installation.h"
#include "framework/types/t_exception.h"

namespace {

TEST(StoreAccessTest, WithoutTheStoreEveryCallRaises) {
  ASSERT_EQ(SetModuleStoreAccess(nullptr), nullptr);
  EXPECT_THROW(ModuleStoreAccess().GetPropertyItem("SYS:BASE:LOGCFG", "LOGPATH"), TException);
  EXPECT_THROW(ModuleStoreAccess().SetInt("SYS:BASE:MAINTHREADID", 1), TException);
}

class StoreAccessOverGdmTest : public gdm_test::GdmFixture {};

TEST_F(StoreAccessOverGdmTest, ReadsPropertyFieldsAndWritesIntegers) {
  GDM::SetProperty("SYS:BASE:LOGCFG",
                   {{"LOGPATH", "C:\\QvSdk\\SysData\\log.dat"}, {"ID", "NotLogin"}});
  EXPECT_EQ(ModuleStoreAccess().GetPropertyItem("SYS:BASE:LOGCFG", "ID"), "NotLogin");
  EXPECT_EQ(ModuleStoreAccess().GetPropertyItem("SYS:BASE:LOGCFG", "PASSWORD"), "");
  ModuleStoreAccess().SetInt("SYS:BASE:MAINTHREADID", 4242);
  EXPECT_EQ(GDM::GetInt("SYS:BASE:MAINTHREADID"), 4242);
}

}  // namespace
