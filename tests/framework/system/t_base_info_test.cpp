/*
 * Checks that TBaseInfo keeps its values in the process-wide GDM store and not in the object.
 * Setters and Init write to keys that the tests read back both through the getters and directly
 * from GDM. Because the store outlives each test, values written here remain for later ones unless
 * they are set back.
 */
#include "framework/system/t_base_info.h"

#include <gtest/gtest.h>

#include "framework/bindings/gdm.h"
#include "support/resource_installation.h"
#include "framework/system/format_settings.h"
#include "framework/types/t_exception.h"

namespace {

namespace keys = base_info_keys;

class TBaseInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { resource_test::Installation::Get(); }
};

struct ConnCase {
  const char* name;
  int32_t connType;
};

TEST_F(TBaseInfoTest, InitWritesTheDefaultsAndTheConnectionType) {
  // The type is 1 when the name begins with QvSdk in any case, so "QVSDKManager" counts, while
  // "MyQvSdk" merely contains it and gives 0.
  const ConnCase cases[] = {{"QvSdk", 1}, {"QVSDKManager", 1}, {"MyQvSdk", 0}, {"", 0}};
  for (const ConnCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBaseInfo info;
    // The name must be set before Init, which derives the connection type from it and leaves the
    // name as it is.
    info.SetAppName(c.name);
    info.Init();
    EXPECT_EQ(info.GetConnType(), c.connType);
    EXPECT_EQ(info.GetAppName(), c.name);
    EXPECT_EQ(info.GetVersion(), "4.0.0.0");
    EXPECT_EQ(info.GetAlign(), 1);
    EXPECT_FALSE(info.GetSimulateTab());
    EXPECT_EQ(GDM::GetInt(keys::kProgType), 1);
    EXPECT_EQ(GDM::GetBool(keys::kShowTip), 1);
    EXPECT_EQ(GDM::GetHandle(keys::kHMap), 0u);
    EXPECT_EQ(info.GetServerTimeDifferent(), 0);
  }
  // The loop ends with an empty name in the shared store, so a usual one is put back for the tests
  // that follow.
  GDM::SetString(keys::kAppName, "QvSdk");
}

TEST_F(TBaseInfoTest, ServerTimeDifferenceInBothSlots) {
  TBaseInfo info;
  info.SetServerTimeDifferent(-5000);
  EXPECT_EQ(GDM::GetString(keys::kServerTimeDifferent), "-5000");
  EXPECT_EQ(GDM::GetLong(keys::kServerTimeDifferent), -5000);
  EXPECT_EQ(info.GetServerTimeDifferent(), -5000);
  // 2^32 + 7 does not fit the 32-bit slot, which keeps only the low part, 7. The getter still
  // returns the full value because it reads the string slot.
  const int64_t large = (int64_t{1} << 32) + 7;
  info.SetServerTimeDifferent(large);
  EXPECT_EQ(GDM::GetLong(keys::kServerTimeDifferent), 7);
  EXPECT_EQ(info.GetServerTimeDifferent(), large);
  // The returned object holds the difference as it was at the call; setting a new one afterwards
  // does not change it.
  const TSysDateTime snapshot = info.GetServerTime();
  info.SetServerTimeDifferent(1);
  EXPECT_EQ(snapshot.GetTimeDifference(), large);

  // Leading blanks are skipped and reading stops at the first letter, giving 123. Text without
  // leading digits counts as 0.
  GDM::SetString(keys::kServerTimeDifferent, "  123abc");
  EXPECT_EQ(info.GetServerTimeDifferent(), 123);
  GDM::SetString(keys::kServerTimeDifferent, "abc");
  EXPECT_EQ(info.GetServerTimeDifferent(), 0);
}

TEST_F(TBaseInfoTest, ConstructorFixesTheFormats) {
  // Constructing the object is the whole action: it sets formats that are global, not held in the
  // object.
  TBaseInfo info;
  const FormatSettings formats = CurrentFormatSettings();
  EXPECT_EQ(formats.shortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(formats.dateSeparator, '-');
  EXPECT_EQ(formats.shortTimeFormat, "hh:nn:ss");
  EXPECT_EQ(formats.currencyString, "");
}

TEST_F(TBaseInfoTest, UnwrittenKeyRaises) {
  // Another integer key exists, so the exception below is about the missing key and not about an
  // empty store.
  GDM::SetInt("SYS:BASE:OTHER", 1);
  EXPECT_THROW(GDM::GetInt("SYS:BASE:NEVERWRITTEN"), TException);
}

}  // namespace
