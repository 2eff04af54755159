/*
 * Checks the user data that the object writes to and reads from the GDM store. The store is
 * reached by static calls and outlives each object, so the fixture first deletes the keys whose
 * absence matters. The tests then cover the defaults of Init, the list of authorised modes, plain
 * round trips and the text of a failed read.
 */
#include "framework/system/t_user_info.h"

#include <gtest/gtest.h>

#include "framework/bindings/gdm.h"
#include "support/resource_installation.h"
#include "framework/types/t_exception.h"

namespace {

namespace keys = user_info_keys;

class TUserInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resource_test::Installation::Get();
    for (const char* key : {keys::kUserNo, keys::kOnlinePwd, keys::kICCPwd}) {
      // A value left by an earlier test would let the reads succeed that must throw before a
      // login.
      GDM::DeleteString(key);
    }
  }
  TUserInfo user;
};

TEST_F(TUserInfoTest, InitWritesTheStartUpDefaultsOnly) {
  // Values other than the defaults go in first, otherwise an Init that did nothing could pass.
  user.SetVpAuty({{{"BUSCOD", "N02030"}}});
  user.SetCertLogin(true);
  user.Init();
  EXPECT_EQ(user.GetAdmType(), ' ');
  EXPECT_FALSE(user.GetCertLogin());
  TUserInfo::RecordList records;
  user.GetVpAuty(records);
  EXPECT_TRUE(records.empty());
  QVPropertyVector vector;
  user.GetVpAuty(vector);
  EXPECT_TRUE(vector.empty());
  // The values of the login are not written before the first login.
  EXPECT_THROW(user.GetUserNo(), TException);
  EXPECT_THROW(user.GetOnlinePwd(), TException);
}

TEST_F(TUserInfoTest, AuthorisedModesComeBackInOrderAndReplaceTheCallersList) {
  const TUserInfo::RecordList modes = {
      {{"BUSCOD", "N02030"}, {"BUSMOD", "00001"}, {"MODALS", "A"}, {"OPRSTP", "BUSOPR"}},
      {{"BUSCOD", "N01010"}, {"BUSMOD", "00002"}, {"MODALS", "B"}, {"OPRSTP", "OTHER"}},
      {{"BUSCOD", "N03020"}, {"BUSMOD", "00003"}, {"MODALS", "C\r\nD"}, {"OPRSTP", "BUSOPR"}},
  };
  user.SetVpAuty(modes);
  // Four old records meet three new ones, so the read has to shrink the list as well as overwrite
  // it.
  TUserInfo::RecordList records = {{{"OLD", "1"}}, {{"OLD", "2"}}, {{"OLD", "3"}}, {}};
  user.GetVpAuty(records);
  EXPECT_EQ(records, modes);
  QVPropertyVector vector;
  vector.push_back(QVProperty());
  user.GetVpAuty(vector);
  ASSERT_EQ(vector.size(), 3u);
  // A line break inside a value must come back whole.
  EXPECT_EQ(vector[2].GetValue("MODALS"), "C\r\nD");
  EXPECT_EQ(vector[1].GetValue("BUSCOD"), "N01010");
}

TEST_F(TUserInfoTest, ValuesOfTheLoginRoundTrip) {
  user.SetAdmType('\0');
  EXPECT_EQ(GDM::GetString(keys::kAdmType), "");
  // The zero character is stored as an empty text and reads back as zero, which stays distinct
  // from the blank that Init sets.
  EXPECT_EQ(user.GetAdmType(), '\0');
  user.SetStatus(1);
  EXPECT_EQ(user.GetStatus(), 1);
  user.SetStatus(0);
  EXPECT_EQ(user.GetStatus(), 0);
  user.SetOnlinePwd("b25saW5l");
  user.SetICCPwd("1234");
  EXPECT_EQ(user.GetOnlinePwd(), "b25saW5l");
  EXPECT_EQ(user.GetICCPwd(), "1234");
  user.SetMchUser(true);
  EXPECT_TRUE(user.GetMchUser());
}

TEST_F(TUserInfoTest, AFailedReadNamesTheKeyNeverASecret) {
  user.SetICCPwd("987654");
  GDM::DeleteString(keys::kICCPwd);
  try {
    user.GetICCPwd();
    ADD_FAILURE() << "no exception";
  } catch (const TException& e) {
    EXPECT_NE(e.GetMessage().find(keys::kICCPwd), std::string::npos);
    EXPECT_EQ(e.GetMessage().find("987654"), std::string::npos);
  }
}

}  // namespace
