// The form-text query on resource.vcl of a temporary installation: rows by application, charset
// and form in database order (under an application of the tests' own, beside the built rows), the
// refusals of empty names, a failing query, and the built rows of the lock forms.
#include "forms/form_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_text_map.h"
#include "framework/resources/resource_databases.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "support/resource_installation.h"

namespace {

using resource_test::Installation;

class FormStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install.Restore();
    Add("QVTestApp", 936, "TLockFrm", "TLockFrm", "Caption", platform::Cp936(u8"已锁定"));
    Add("QVTestApp", 936, "TLockFrm", "btnOk", "Caption", "OK");
    Add("QVTestApp", 936, "TLockFrm", "TLockFrm", "Hint", "lock");
    Add("QVTestApp", 437, "TLockFrm", "btnOk", "Caption", "Unlock");
    Add("QVBase", 936, "TLockFrm", "btnOk", "Caption", "other application");
    Add("QVTestApp", 936, "TTemplateFrm", "StatusBar", "SimpleText", "ready");
  }
  void TearDown() override { install.Restore(); }

  void Add(const std::string& app, int charset, const std::string& form, const std::string& control,
           const std::string& property, const std::string& content) {
    install.Execute(kResourceVcl, "insert into vclstrings values (?, ?, ?, ?, ?, ?)",
                    {app, std::to_string(charset), form, control, property, content});
  }

  // "control/property=content" of each row.
  static std::vector<std::string> Lines(const QVPropertyVector& rows) {
    std::vector<std::string> lines;
    for (const QVProperty& row : rows) {
      lines.push_back(row.find("control")->second + "/" + row.find("property")->second + "=" +
                      row.find("content")->second);
    }
    return lines;
  }

  Installation& install = Installation::Get();
};

TEST_F(FormStringsTest, RowsOfOneApplicationCharsetAndFormInDatabaseOrder) {
  GetCurrentCharset();  // opens the resource layer
  EXPECT_EQ(Lines(forms::QueryFormStrings("QVTestApp", 936, "TLockFrm")),
            (std::vector<std::string>{"TLockFrm/Caption=" + platform::Cp936(u8"已锁定"),
                                      "btnOk/Caption=OK", "TLockFrm/Hint=lock"}));
  EXPECT_EQ(Lines(forms::QueryFormStrings("QVTestApp", 437, "TLockFrm")),
            (std::vector<std::string>{"btnOk/Caption=Unlock"}));
  EXPECT_EQ(Lines(forms::QueryFormStrings("QVBase", 936, "TLockFrm")),
            (std::vector<std::string>{"btnOk/Caption=other application"}));
  // Names compare exactly: no rows for another letter case or a form without rows.
  EXPECT_TRUE(forms::QueryFormStrings("qvtestapp", 936, "TLockFrm").empty());
  EXPECT_TRUE(forms::QueryFormStrings("QVTestApp", 950, "TLockFrm").empty());
  // An empty application or form gives no rows without asking the database.
  EXPECT_TRUE(forms::QueryFormStrings("", 936, "TLockFrm").empty());
  EXPECT_TRUE(forms::QueryFormStrings("QVTestApp", 936, "").empty());
}

TEST_F(FormStringsTest, LoadGroupsRowsByControlAndEmptiesTheMapFirst) {
  GetCurrentCharset();
  forms::FormTextMap map;
  map["stale"].push_back(QVProperty());
  forms::LoadFormStrings("QVTestApp", 936, "TLockFrm", map);
  EXPECT_EQ(map.GetSectionNames().size(), 2u);
  EXPECT_EQ(Lines(map["TLockFrm"]),
            (std::vector<std::string>{"TLockFrm/Caption=" + platform::Cp936(u8"已锁定"),
                                      "TLockFrm/Hint=lock"}));
  EXPECT_EQ(Lines(map["btnOk"]), (std::vector<std::string>{"btnOk/Caption=OK"}));
}

TEST_F(FormStringsTest, DatabaseLoaderMergesTheClassChainInTheCurrentCharset) {
  Add("QVTestApp", 936, "TTemplateFrm", "btnOk", "Caption", "ancestor");
  Add("QVTestApp", 936, "TTemplateFrm", "btnOk", "Hint", "ancestor hint");
  const forms::FormTextMap map =
      forms::LoadComponentsStrings({"TLockFrm", "TTemplateFrm", "TBaseTemplateFrm", "TForm"},
                                   forms::DatabaseFormStrings("QVTestApp"));
  EXPECT_EQ(forms::GetControlPropertyContent(map, "btnOk", "Caption"), "OK");
  EXPECT_EQ(forms::GetControlPropertyContent(map, "btnOk", "Hint"), "ancestor hint");
  EXPECT_EQ(forms::GetControlPropertyContent(map, "StatusBar", "SimpleText"), "ready");
  // English: the rows of charset 437.
  install.SetValue("Language", "English");
  ResetResourceDatabases();
  const forms::FormTextMap english = forms::LoadComponentsStrings(
      {"TLockFrm", "TTemplateFrm"}, forms::DatabaseFormStrings("QVTestApp"));
  EXPECT_EQ(forms::GetControlPropertyContent(english, "btnOk", "Caption"), "Unlock");
}

TEST_F(FormStringsTest, TheBuiltDatabaseHoldsTheLockFormsInEachLanguage) {
  struct Case {
    const char* language;
    std::string caption;
  };
  const Case cases[] = {
      {"Simplified Chinese", platform::Cp936(u8"锁定密码修改")},
      {"Traditional Chinese", platform::Cp936(u8"鎖定密碼修改")},  // in the active code page
      {"English", "Change the lock password"},
  };
  for (const Case& c : cases) {
    install.SetValue("Language", c.language);
    ResetResourceDatabases();
    const forms::FormTextMap map =
        forms::LoadComponentsStrings({"TLockPwdChgFrm", "TTemplateFrm", "TBaseTemplateFrm"},
                                     forms::DatabaseFormStrings("QVSDKManager"));
    EXPECT_EQ(forms::GetControlPropertyContent(map, "TLockPwdChgFrm", "Caption"), c.caption)
        << c.language;
    EXPECT_FALSE(forms::GetControlPropertyContent(map, "lblTip", "Caption").empty());
  }
}

TEST_F(FormStringsTest, FailuresOfTheDatabaseLeaveTheQuery) {
  std::string message;
  // A database without the table: the query raises SQLite's message.
  install.Execute(kResourceVcl, "drop table vclstrings");
  GetCurrentCharset();
  try {
    forms::QueryFormStrings("QVTestApp", 936, "TLockFrm");
  } catch (const TException& e) {
    message = e.GetMessage();
  }
  EXPECT_NE(message.find("vclstrings"), std::string::npos) << message;

  // Before the resource layer is set up the database is not open: no rows.
  ResetResourceDatabases();
  EXPECT_TRUE(forms::QueryFormStrings("QVTestApp", 936, "TLockFrm").empty());
}

}  // namespace
