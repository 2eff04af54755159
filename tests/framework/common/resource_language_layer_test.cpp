// The Common helpers and the data checks over the default language layer: the resource databases
// of a temporary installation, in each of the three languages.
#include <gtest/gtest.h>

#include <string>

#include "framework/common/check_data.h"
#include "framework/common/common_helpers.h"
#include "framework/common/language_layer.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "support/resource_installation.h"
#include "framework/types/t_exception.h"

namespace {

using platform::Cp936;
using platform::Cp950;

class ResourceLanguageLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLanguageLayer(nullptr);  // the resource databases' layer
    install.Restore();
  }
  void TearDown() override { install.Restore(); }

  void UseLanguage(const std::string& language) {
    install.SetValue("Language", language);
    ResetResourceDatabases();  // the charset is fixed at the set-up
  }

  resource_test::Installation& install = resource_test::Installation::Get();
};

std::string DateOrderFailure(const char* begin, const char* end) {
  try {
    CheckDateOrder(QVString(begin), QVString(end));
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "";
}

TEST_F(ResourceLanguageLayerTest, SimplifiedChinese) {
  EXPECT_EQ(LocalizeMessage("QVMF100", false), "QVMF100: " + Cp936(u8"日期必须是8位数字"));
  EXPECT_EQ(DateOrderFailure("2024011", "20240101"),
            "QVCO015  ;QVMF100: " + Cp936(u8"日期必须是8位数字"));
  const std::string refusal = DateOrderFailure("20240101", "20240230");
  EXPECT_EQ(refusal.rfind("QVCO016  ;QVMF101: " + Cp936(u8"无效的日期"), 0), 0u) << refusal;
  EXPECT_NE(refusal.find("20240230"), std::string::npos) << refusal;
  EXPECT_TRUE(ContainsOwnBankName(Cp936(u8"远帆银行")));
  EXPECT_TRUE(IsMunicipality(Cp936(u8"上海市")));
}

TEST_F(ResourceLanguageLayerTest, TraditionalChinese) {
  UseLanguage("Traditional Chinese");
  platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
  EXPECT_EQ(LocalizeMessage("QVMF100", true), Cp950(u8"日期必須是8位數字"));
  EXPECT_TRUE(ContainsOwnBankName(Cp950(u8"台北遠帆銀行")));
  EXPECT_FALSE(ContainsOwnBankName(Cp936(u8"远帆银行")));
  EXPECT_TRUE(IsMunicipality(Cp950(u8"澳門特別行政區")));
}

TEST_F(ResourceLanguageLayerTest, English) {
  UseLanguage("English");
  EXPECT_EQ(LocalizeMessage("QVMF100", true), "The date must be 8 digits");
  EXPECT_EQ(DateOrderFailure("2024011", "20240101"),
            "QVCO015  ;QVMF100: The date must be 8 digits");
  EXPECT_TRUE(ContainsOwnBankName(Cp936(u8"远帆银行")));  // the GB names serve other languages
}

}  // namespace
