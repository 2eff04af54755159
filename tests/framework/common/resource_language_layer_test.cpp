// The Common helpers and the data checks over the default language layer: the resource databases
// of a temporary installation, in each of the three languages.
#include <gtest/gtest.h>

#include <string>

#include "framework/common/check_data.h"
#include "framework/common/common_helpers.h"
#include "framework/common/language_layer.h"
#include "framework/types/t_exception.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "support/resource_installation.h"

namespace {

using platform::Cp936;
using platform::Cp950;

class ResourceLanguageLayerTest : public ::testing::Test {
 protected:
  // The installation is restored before and after each test, so a language chosen by one test does
  // not reach the next. The restored state answers in simplified Chinese, which the tests without
  // UseLanguage rely on.
  void SetUp() override {
    InstallLanguageLayer(nullptr);  // the resource databases' layer
    install.Restore();
  }
  void TearDown() override { install.Restore(); }

  void UseLanguage(const std::string& language) {
    install.SetValue("Language", language);
    // Changing the setting alone is not enough: databases already set up would keep their charset.
    // Call UseLanguage before the first lookup whose language matters.
    ResetResourceDatabases();  // the charset is fixed at the set-up
  }

  // A reference to the one installation shared by these tests, not a copy, so changes made through
  // it outlast the fixture object.
  resource_test::Installation& install = resource_test::Installation::Get();
};

// Returns the exception text of the order check, or "" when the dates are in order. The text shows
// how the check and the resource messages work together.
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
  // rfind with position 0 can match only at the start, so this tests for a prefix. The text after
  // it is not fixed here; the next line only asks that the refused date appears somewhere.
  EXPECT_EQ(refusal.rfind("QVCO016  ;QVMF101: " + Cp936(u8"无效的日期"), 0), 0u) << refusal;
  EXPECT_NE(refusal.find("20240230"), std::string::npos) << refusal;
  EXPECT_TRUE(ContainsOwnBankName(Cp936(u8"远帆银行")));
  EXPECT_TRUE(IsMunicipality(Cp936(u8"上海市")));
}

TEST_F(ResourceLanguageLayerTest, TraditionalChinese) {
  // The language comes first, then the system text settings: the setting chooses the resource
  // texts, while the scoped settings give the process code page 950 and the matching language.
  UseLanguage("Traditional Chinese");
  platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
  EXPECT_EQ(LocalizeMessage("QVMF100", true), Cp950(u8"日期必須是8位數字"));
  EXPECT_TRUE(ContainsOwnBankName(Cp950(u8"台北遠帆銀行")));
  // The simplified name in GB bytes is not recognised once the charset is BIG5.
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

// The crypto library's texts and the coded messages that took the place of English-only texts.
TEST_F(ResourceLanguageLayerTest, OperatorTextsInSimplifiedChinese) {
  // The library's text carries no message id. It is first mapped to QVFR042, whose message is then
  // looked up, so the id appears in the result although the input had none.
  EXPECT_EQ(LocalizeMessage("QVCrypt: the PIN is wrong", false),
            "QVFR042: " + Cp936(u8"证书卡密码错误"));
  // The path is cut out of the library's text and becomes the value of the message: "/k/" ends up
  // inside the Chinese sentence.
  EXPECT_EQ(LocalizeMessage("QVCrypt: no key is inserted (no key store in /k/)", true),
            Cp936(u8"未插入证书卡(/k/中没有证书)"));
  EXPECT_EQ(LocalizeMessage("SDK0193", true), Cp936(u8"验证密钥不是银行的公钥,签名未验证"));
  EXPECT_EQ(LocalizeMessage("BAS0104", true), Cp936(u8"无法从银行获取双证书"));
  EXPECT_EQ(LocalizeMessage("QVFR048", false), "QVFR048: " + Cp936(u8"加密模块尚未加载"));
  EXPECT_EQ(LocalizeMessage("QVFR049", true), Cp936(u8"全局数据模块尚未加载"));
  EXPECT_EQ(LocalizeMessage("SDK0197  ;/r/logo.gif", true), Cp936(u8"无法读取图片/r/logo.gif"));
  // Values are filled in by position: 70000 is the first and 10 the second.
  EXPECT_EQ(LocalizeMessage("SDK0200  ;70000 ;10", true),
            Cp936(u8"回单页面70000x10像素,超出JPEG图片的最大尺寸"));
  EXPECT_EQ(LocalizeMessage("BAS0105", true), Cp936(u8"加密模块不能写入双证书"));
  // Three values follow the id: the name, the length found and the limit. With false the id is
  // kept in front of the finished text.
  EXPECT_EQ(LocalizeMessage("SDK0201  ;RECLEN ;9 ;8", false),
            "SDK0201: " + Cp936(u8"文本行长度RECLEN=9超过8"));
}

TEST_F(ResourceLanguageLayerTest, OperatorTextsInTraditionalChinese) {
  UseLanguage("Traditional Chinese");
  platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
  // The same English library text gives the traditional message here, so the mapping to an id does
  // not depend on the language.
  EXPECT_EQ(LocalizeMessage("QVCrypt: the PIN is wrong", true), Cp950(u8"證書卡密碼錯誤"));
  EXPECT_EQ(LocalizeMessage("SDK0193", true), Cp950(u8"驗證密鑰不是銀行的公鑰,簽名未驗證"));
  EXPECT_EQ(LocalizeMessage("QVFR048", true), Cp950(u8"加密模塊尚未加載"));
  EXPECT_EQ(LocalizeMessage("QVFR049", true), Cp950(u8"全局數據模塊尚未加載"));
  // The value is plain ASCII and passes through unchanged, while the sentence around it is BIG5.
  EXPECT_EQ(LocalizeMessage("SDK0199  ;/r/1.jpg", true), Cp950(u8"無法寫入回單圖片/r/1.jpg"));
}

TEST_F(ResourceLanguageLayerTest, OperatorTextsInEnglish) {
  UseLanguage("English");
  EXPECT_EQ(LocalizeMessage("QVCrypt: the PIN is wrong", false), "QVFR042: The key PIN is wrong");
  // The part after the last colon, "expired", is carried over untranslated as the value.
  EXPECT_EQ(LocalizeMessage("QVCrypt: the host's certificate chain is not trusted: expired", true),
            "The bank server's certificate chain is not trusted: expired");
  EXPECT_EQ(LocalizeMessage("SDK0192", true),
            "No bank host is selected (setting connect) or listed (setting hosts)");
  EXPECT_EQ(LocalizeMessage("BAS0103", true),
            "The selected server is a development or test server, which the settings do not "
            "allow");
  EXPECT_EQ(LocalizeMessage("QVFR048", true), "The crypto module is not loaded");
  EXPECT_EQ(LocalizeMessage("QVFR049", false), "QVFR049: The global data module is not loaded");
  // Here the value opens the sentence. Each language's template decides where a value stands, so
  // callers pass values in a fixed order and do not build sentences themselves.
  EXPECT_EQ(LocalizeMessage("SDK0198  ;/r/a.gif", true), "/r/a.gif is not a GIF picture");
  EXPECT_EQ(LocalizeMessage("SDK0201  ;RECLEN ;9 ;8", true),
            "The text line length RECLEN=9 exceeds 8");
  // The same id and values as in the simplified Chinese test give the English wording, with both
  // numbers in the same order.
  EXPECT_EQ(LocalizeMessage("SDK0200  ;70000 ;10", true),
            "The receipt page of 70000 by 10 pixels is larger than a JPEG image can be");
  EXPECT_EQ(LocalizeMessage("BAS0105", true),
            "The crypto module cannot write a double certificate");
  EXPECT_EQ(LocalizeMessage("SDK0191", true), "The communication module is not loaded");
  // A text of the library that is not known here stays as it is.
  EXPECT_EQ(LocalizeMessage("QVCrypt: out of memory", true), "QVCrypt: out of memory");
}

}  // namespace
