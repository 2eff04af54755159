// The store access the module installs at its start goes to the real store through GDM.
#include "framework/bindings/gdm_store_access.h"

#include <gtest/gtest.h>

#include "framework/bindings/gdm.h"
#include "framework/types/t_exception.h"
#include "store/gdm_installation.h"

namespace {

// Uses the store access and GDM side by side on one store: what one writes, the other must read. A
// second test, without the fixture, covers the case in which no store is loaded.
class GdmStoreAccessTest : public gdm_test::GdmFixture {};

TEST_F(GdmStoreAccessTest, ReadsPropertyFieldsAndTextsAndWritesIntegers) {
  StoreAccess& store = GdmStoreAccess();
  GDM::SetProperty("SYS:BASE:LOGCFG",
                   {{"LOGPATH", "C:\\QvSdk\\SysData\\log.dat"}, {"ID", "NotLogin"}});
  EXPECT_EQ(store.GetPropertyItem("SYS:BASE:LOGCFG", "ID"), "NotLogin");
  EXPECT_EQ(store.GetPropertyItem("SYS:BASE:LOGCFG", "PASSWORD"), "");
  store.SetInt("SYS:BASE:MAINTHREADID", 4242);
  EXPECT_EQ(GDM::GetInt("SYS:BASE:MAINTHREADID"), 4242);
  // HasString lets a caller ask first, since GetString throws for a key that has not been set.
  EXPECT_FALSE(store.HasString("SYS:BASE:APPNAM"));
  EXPECT_THROW(store.GetString("SYS:BASE:APPNAM"), TException);
  GDM::SetString("SYS:BASE:APPNAM", "QvSdk");
  EXPECT_TRUE(store.HasString("SYS:BASE:APPNAM"));
  EXPECT_EQ(store.GetString("SYS:BASE:APPNAM"), "QvSdk");
}

TEST(GdmStoreAccessWithoutStoreTest, RaisesNotLoaded) {
  try {
    GdmStoreAccess().GetPropertyItem("SYS:BASE:LOGCFG", "LOGPATH");
    // Reached only if the call returned; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "QVFR049");
  }
}

}  // namespace
