/*
 * Checks that the local-info object keeps its flags and its table in the GDM store, where the
 * tests read them back by key. One test shows that Init clears that state. The other shows that
 * the life of the objects alone leaves it untouched.
 */
#include "framework/system/t_local_info.h"

#include <gtest/gtest.h>

#include "framework/bindings/gdm.h"
#include "support/resource_installation.h"
#include "framework/system/t_comm_info.h"

namespace {

namespace keys = local_info_keys;

TEST(TLocalInfoTest, InitResetsTheFlagsAndTheTable) {
  resource_test::Installation::Get();
  TLocalInfo local;
  local.SetRcvLmt(true);
  local.SetBenefLmt(true);
  local.SetErrorWhenStart(true);
  local.SetLocalInfoData("[S]\r\nA=1 ;\r\n");
  TIniPlus table;
  GDM::GetIniPlus(keys::kLocalInfoData, table);
  EXPECT_EQ(table.GetField("S", "A", 0), "1");

  local.Init();
  for (const char* key : {keys::kRcvLmt, keys::kBenefLmt, keys::kErrorWhenStart}) {
    EXPECT_EQ(GDM::GetBool(key), 0) << key;
  }
  // The table still holds section S from the first read, so an empty list also proves that
  // GetIniPlus replaces the old contents.
  GDM::GetIniPlus(keys::kLocalInfoData, table);
  EXPECT_TRUE(table.ListSectionName().empty());
}

TEST(TLocalInfoTest, BuildingAndDestroyingThePartsTouchesNoKey) {
  resource_test::Installation::Get();
  GDM::SetBool(keys::kRcvLmt, 1);
  GDM::SetIniPlus(keys::kLocalInfoData, "[S]\r\nA=1 ;\r\n");
  {
    TLocalInfo local;
    TCommInfo comm;
  }
  EXPECT_EQ(GDM::GetBool(keys::kRcvLmt), 1);
  TIniPlus table;
  GDM::GetIniPlus(keys::kLocalInfoData, table);
  EXPECT_EQ(table.GetSectionSize("S"), 1);
}

}  // namespace
