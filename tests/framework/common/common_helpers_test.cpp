// Common helpers over a language-layer double: message-id detection, the error box, and the
// name tests under GB and BIG5.
#include "framework/common/common_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_language_layer.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"

namespace {

using platform::Cp936;
using platform::Cp950;

std::shared_ptr<FakeLanguageLayer> LayerWithMessages(int charset) {
  auto layer = std::make_shared<FakeLanguageLayer>(charset);
  layer->AddMessage("QVFR037", "file %1 missing");
  layer->AddMessage("QVFR040", "cannot read");
  return layer;
}

TEST(LocalizeMessageTest, MessageIdsAndPlainTexts) {
  // Under 437 the double looks plain texts up in its string map, so the two entries below show
  // which inputs were not taken for message ids.
  auto layer = LayerWithMessages(437);
  layer->AddStringMapEntry("QVFR03", "six bytes translated");
  layer->AddStringMapEntry("QVFR037x", "eighth byte not blank");
  ScopedLanguageLayer installed(layer);
  EXPECT_EQ(LocalizeMessage("QVFR040", false), "QVFR040: cannot read");
  EXPECT_EQ(LocalizeMessage("QVFR040", true), "cannot read");
  // The double searches for " ;" from index 7, right after the id. It is found at index 8 here and
  // at index 7 in the next call, so one or two blanks before the semicolon both work.
  EXPECT_EQ(LocalizeMessage("QVFR037  ;a.txt", false), "QVFR037: file a.txt missing");
  EXPECT_EQ(LocalizeMessage("QVFR037 ;b.txt", true), "file b.txt missing");
  EXPECT_EQ(LocalizeMessage("QVFR03", false), "six bytes translated");
  // The first seven characters are a known id, yet the eighth is not blank, so the whole text is
  // handled as plain text.
  EXPECT_EQ(LocalizeMessage("QVFR037x", false), "eighth byte not blank");
  EXPECT_EQ(LocalizeMessage("", true), "");
}

TEST(LocalizeMessageTest, PlainTextUnderBig5BecomesTraditional) {
  ScopedLanguageLayer installed(LayerWithMessages(950));
  // The text has no message id and goes through the double's GB to BIG5 conversion, which changes
  // both the characters and their encoding.
  EXPECT_EQ(LocalizeMessage(Cp936(u8"银行帐号"), false), Cp950(u8"銀行帳號"));
}

TEST(LanguageLayerTest, NullInstallsTheResourceLayerAgain) {
  auto fake = std::make_shared<FakeLanguageLayer>(936);
  // InstallLanguageLayer returns the layer it replaces. That result is kept to be put back at the
  // end, so that later tests do not run with this one's layer.
  const std::shared_ptr<LanguageLayer> before = InstallLanguageLayer(fake);
  EXPECT_EQ(InstalledLanguageLayer(), fake);
  // Null stands for the default layer: afterwards a layer is still installed, and it is not the
  // double.
  EXPECT_EQ(InstallLanguageLayer(nullptr), fake);
  ASSERT_NE(InstalledLanguageLayer(), nullptr);
  EXPECT_NE(InstalledLanguageLayer(), fake);
  InstallLanguageLayer(before);
}

TEST(ShowErrorMessageTest, TranslatesTheTextButNotTheCaption) {
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface shown(ui);
  {
    auto layer = LayerWithMessages(936);
    ScopedLanguageLayer installed(layer);
    // The same id is passed as text and caption, so the box shows that only the text is looked up.
    ShowErrorMessage("QVFR040", "QVFR040");
    ShowErrorMessage("NC" + Cp936(u8"错误"), "");
    EXPECT_TRUE(layer->Big5ToGbCalls().empty());
  }
  {
    // Both conditions hold here: the system code page is BIG5 and the charset is 950. Only then is
    // the text read as BIG5 and converted to GB, which the recorded call proves.
    platform::ScopedTextSettings big5({.ansi_code_page = platform::kCodePageBig5});
    auto layer = LayerWithMessages(950);
    ScopedLanguageLayer installed(layer);
    ShowErrorMessage("NC" + Cp950(u8"錯誤"), "c");
    EXPECT_EQ(layer->Big5ToGbCalls().size(), 1u);
  }
  // A traditional-Chinese user on a system that keeps code page 936 gets the host's text in GBK:
  // it is not read as BIG5.
  {
    platform::ScopedTextSettings gbk({.ansi_code_page = platform::kCodePageGbk});
    auto layer = LayerWithMessages(950);
    ScopedLanguageLayer installed(layer);
    ShowErrorMessage("NC" + Cp936(u8"錯誤"), "");
    EXPECT_TRUE(layer->Big5ToGbCalls().empty());
  }
  const auto boxes = ui->MessageBoxes();
  // Two boxes come from the first scope and one from each of the others. The assertion stops the
  // test here if any is absent, because the indexing below would run past the end.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "QVFR040: cannot read");
  EXPECT_EQ(boxes[0].caption, "QVFR040");
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::kError);
  EXPECT_EQ(boxes[1].text, "NC" + Cp936(u8"错误"));
  // Under BIG5 the text went to GB and back to the current charset.
  EXPECT_EQ(boxes[2].text, "NC" + Cp950(u8"錯誤"));
  EXPECT_EQ(boxes[2].caption, "c");
  // Only the ASCII prefix is compared. What the GBK characters become under charset 950 is left
  // open.
  EXPECT_EQ(boxes[3].text.substr(0, 2), "NC");
}

TEST(OwnBankNameTest, GbAndBig5) {
  {
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(936));
    // The name may stand anywhere in the text, and the short form 帆行 is enough. 远帆 without the
    // bank word is not, and BIG5 bytes do not match while the charset is 936.
    EXPECT_TRUE(ContainsOwnBankName(Cp936(u8"上海远帆银行分行")));
    EXPECT_TRUE(ContainsOwnBankName(Cp936(u8"帆行")));
    EXPECT_FALSE(ContainsOwnBankName(Cp936(u8"远帆集团")));
    EXPECT_FALSE(ContainsOwnBankName(Cp950(u8"遠帆銀行")));
    // The bytes of 帆行 (B7 AB D0 D0) straddling the pairs BA B7, AB D0 and D0 A1.
    EXPECT_FALSE(ContainsOwnBankName("\xBA\xB7\xAB\xD0\xD0\xA1"));
  }
  {
    platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(950));
    EXPECT_TRUE(ContainsOwnBankName(Cp950(u8"台北遠帆銀行")));
    EXPECT_TRUE(ContainsOwnBankName(Cp950(u8"遠帆行")));
    EXPECT_FALSE(ContainsOwnBankName(Cp950(u8"遠帆集團")));
  }
}

TEST(MunicipalityTest, WholeNamesOnly) {
  {
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(936));
    // The text must equal a listed name exactly: 北京 without 市 fails, and so does 北京市 with a
    // trailing blank.
    EXPECT_TRUE(IsMunicipality(Cp936(u8"香港特别行政区")));
    EXPECT_TRUE(IsMunicipality(Cp936(u8"重庆市")));
    EXPECT_FALSE(IsMunicipality(Cp936(u8"北京")));
    EXPECT_FALSE(IsMunicipality(Cp936(u8"广东省")));
    EXPECT_FALSE(IsMunicipality(Cp936(u8"北京市 ")));
  }
  {
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(950));
    EXPECT_TRUE(IsMunicipality(Cp950(u8"澳門特別行政區")));
    EXPECT_TRUE(IsMunicipality(Cp950(u8"天津市")));
    // Under 950 the names are compared in BIG5, so the GB bytes of a listed name do not match.
    EXPECT_FALSE(IsMunicipality(Cp936(u8"澳门特别行政区")));
  }
}

}  // namespace
