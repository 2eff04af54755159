/*
 * Checks that copying a TIniPlus into a QVIniPlus drops what the target held and brings over each
 * section with its records in order, sections without records included.
 */
#include "framework/config/ini_plus_copy.h"

#include <gtest/gtest.h>

#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini_plus.h"

namespace {

TEST(CopyTIniPlusToPacketTest, ReplacesTheTargetWithEverySectionRecordByRecord) {
  TIniPlus source;
  source.LoadStream("[B]\r\nX=1 ;Y=two words ;\r\nX=3 ;\r\n[A]\r\nZ= ;\r\n[EMPTY]\r\n", false);
  QVIniPlus target;
  target.PutField("OLD", "K", "V", 0);

  CopyTIniPlusToPacket(source, target);

  EXPECT_FALSE(target.IsSectionExist("OLD"));
  ASSERT_EQ(target.GetSectionSize("B"), 2);
  EXPECT_EQ(target.GetField("B", "Y", 0), "two words");
  EXPECT_EQ(target.GetField("B", "X", 1), "3");
  ASSERT_EQ(target.GetSectionSize("A"), 1);
  // GetField would return an empty string for an absent field too, so the key itself is looked
  // for.
  EXPECT_TRUE(target.GetProperty("A", 0).ContainsKey("Z"));
  EXPECT_TRUE(target.IsSectionExist("EMPTY"));
  EXPECT_EQ(target.GetSectionSize("EMPTY"), 0);
  EXPECT_EQ(source.size(), 3u);  // the source is left as it was
}

}  // namespace
