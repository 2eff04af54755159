/*
 * Checks the company values that TCorpInfo keeps in the process-wide GDM store, among them what
 * Init resets and what it leaves alone. Setters and getters share keys with direct GDM calls, so
 * the tests can write as another module would and read the raw text. SetUp removes the keys that
 * Init does not write, since values from an earlier test would otherwise still be found.
 */
#include "framework/system/t_corp_info.h"

#include <gtest/gtest.h>

#include "framework/bindings/gdm.h"
#include "support/resource_installation.h"
#include "framework/system/t_busi_info.h"
#include "framework/types/t_exception.h"

namespace {

namespace keys = corp_info_keys;

class TCorpInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resource_test::Installation::Get();
    for (const char* key : {keys::kYurMch, keys::kRsv50Z}) GDM::DeleteString(key);
    GDM::DeleteProperty(keys::kPropCorps);
  }
  TCorpInfo corp;
};

TEST_F(TCorpInfoTest, InitWritesNeutralDefaultsAndLeavesTheLoginValues) {
  // Values other than the defaults are set first, so the checks show that Init overwrites them.
  corp.SetCorNbr("C1");
  corp.SetMchBus(true);
  corp.Init();
  EXPECT_EQ(corp.GetCorpType(), 'N');
  EXPECT_EQ(GDM::GetString(keys::kAdmTyp), "S");
  EXPECT_EQ(corp.GetCorNbr(), "");
  EXPECT_EQ(corp.GetRelNbr(), "");
  EXPECT_EQ(corp.GetGrpRelNbr(), "");
  EXPECT_EQ(GDM::GetString(keys::kCorpCtrl), "");
  EXPECT_EQ(corp.GetMchNbr(), "");
  EXPECT_FALSE(corp.GetMchBus());
  // Init does not write this key, so reading it before a login has stored it raises an exception.
  EXPECT_THROW(corp.GetYurMch(), TException);
  EXPECT_FALSE(GDM::HasString(keys::kRsv50Z));
  EXPECT_THROW(corp.GetPropCorps(), TException);

  TBusiInfo business;
  business.SetEncryptLocal(true);
  business.Init();
  EXPECT_EQ(GDM::GetBool(busi_info_keys::kEncryptLocal), 0);
}

TEST_F(TCorpInfoTest, OneCharacterValues) {
  // The null character is stored as an empty text, not as a text of one character, and an empty
  // text reads back as the null character.
  corp.SetCorpType('\0');
  EXPECT_EQ(GDM::GetString(keys::kCorpType), "");
  EXPECT_EQ(corp.GetCorpType(), '\0');
  corp.SetAdmTyp('\0');
  EXPECT_EQ(GDM::GetString(keys::kAdmTyp), "");
  // Written by another module as a longer text: its first character.
  GDM::SetString(keys::kCorpType, "GROUP");
  EXPECT_EQ(corp.GetCorpType(), 'G');
}

TEST_F(TCorpInfoTest, RelatedCompaniesInRelationNumberOrder) {
  // Given out of order on purpose: the result is a std::map and is sorted by relation number. R3
  // shows that a company with an empty name is kept.
  GDM::SetProperty(keys::kPropCorps, {{"R2", "Second"}, {"R1", "First"}, {"R3", ""}});
  const std::map<std::string, std::string> corps = corp.GetPropCorps();
  EXPECT_EQ(corps,
            (std::map<std::string, std::string>{{"R1", "First"}, {"R2", "Second"}, {"R3", ""}}));
  corp.SetYurMch("Y1");
  EXPECT_EQ(corp.GetYurMch(), "Y1");
}

}  // namespace
