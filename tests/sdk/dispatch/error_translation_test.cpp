// Error-text translation: the forms of a coded text, the resource databases before the bank's
// catalogue, the catalogue by charset, one-pass placeholder filling and the re-translation of a
// text rendered in Chinese.
#include "sdk/dispatch/error_translation.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/dispatch/error_catalogue.h"
#include "framework/types/t_exception.h"

namespace {

// Chinese texts as code page 936 bytes: "错误" (error) and its traditional form "錯誤" in code
// page 950.
const std::string kErrorGbk = "\xB4\xED\xCE\xF3";
const std::string kErrorBig5 = "\xBF\xF9\xBB\x7E";

// Resources from tables: texts the databases know, by the exact arguments of each look-up.
class TableResources final : public ErrorTextResources {
 public:
  int charset = 936;
  bool failCharset = false;
  std::map<std::pair<std::string, bool>, std::string> localized;
  std::map<std::tuple<std::string, int, bool>, std::string> inCharset;

  int CurrentCharset() override {
    if (failCharset) throw TException("Get current charset failed.");
    return charset;
  }
  std::string Localize(const std::string& text, bool plain) override {
    const auto found = localized.find({text, plain});
    return found == localized.end() ? text : found->second;
  }
  std::string MessageInCharset(const std::string& text, int charset, bool withId) override {
    const auto found = inCharset.find({text, charset, withId});
    return found == inCharset.end() ? text : found->second;
  }
};

class ErrorTranslationTest : public ::testing::Test {
 protected:
  ErrorTranslationTest() : previous_(SetErrorTextResources(resources_)) {}
  ~ErrorTranslationTest() override {
    SetErrorTextResources(previous_);
    ErrorCatalogue::Clear();
  }

  void Catalogue(const std::string& section, const std::string& code, const std::string& text) {
    QVIni catalogue = ErrorCatalogue::Copy();
    catalogue[section][code] = text;
    ErrorCatalogue::Replace(catalogue);
  }

  std::shared_ptr<TableResources> resources_ = std::make_shared<TableResources>();

 private:
  std::shared_ptr<ErrorTextResources> previous_;
};

TEST_F(ErrorTranslationTest, TheDatabasesAnswerFirstAndTranslatedTextsStayAsTheyAre) {
  resources_->localized[{"SDK0025", false}] = "SDK0025: no user is logged in";
  resources_->localized[{"SDK0025", true}] = "no user is logged in";
  Catalogue(kCatalogueChinese, "SDK0025", "catalogue text");

  EXPECT_EQ(TranslateErrorMessage("SDK0025", false), "SDK0025: no user is logged in");
  EXPECT_EQ(TranslateErrorMessage("SDK0025", true), "no user is logged in");
  EXPECT_EQ(TranslateErrorText("SDK0025: whatever follows", false), "SDK0025: whatever follows");
  EXPECT_EQ(TranslateErrorText("SDK0025:", false), "SDK0025:");
}

TEST_F(ErrorTranslationTest, TextsNeitherSourceKnowsComeBackUnchanged) {
  Catalogue(kCatalogueChinese, "SDK0001", "known");
  for (const std::string text :
       {"Load QVSdkErrorCode.ini failed!", "SDK01", "", "QVCN999", "QVCN999  ;A ;B"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TranslateErrorText(text, false), text);
  }
}

TEST_F(ErrorTranslationTest, BeforeTheFirstLoginOnlyTheDatabasesAnswer) {
  EXPECT_EQ(TranslateErrorText("SDK0138  ;NAME", false), "SDK0138  ;NAME");
}

TEST_F(ErrorTranslationTest, TheCatalogueFillsArgumentsForACodeTheDatabasesLack) {
  Catalogue(kCatalogueChinese, "SDK0138", "name %1 is registered twice");
  EXPECT_EQ(TranslateErrorText("SDK0138  ;NAME", false), "SDK0138: name NAME is registered twice");
  EXPECT_EQ(TranslateErrorText("SDK0138  ;NAME", true), "name NAME is registered twice");
  // A text that ends right after "  ;" carries one empty argument.
  EXPECT_EQ(TranslateErrorText("SDK0138  ;", false), "SDK0138: name  is registered twice");
  // A code followed directly by other bytes is answered with the code's message alone.
  EXPECT_EQ(TranslateErrorText("SDK0138xyz", false), "SDK0138: name %1 is registered twice");
}

TEST_F(ErrorTranslationTest, TheCatalogueTemplateFollowsTheCharset) {
  Catalogue(kCatalogueChinese, "QVCN123", kErrorGbk + " %1");
  Catalogue(kCatalogueEnglish, "QVCN124", "error %1");
  Catalogue(kCatalogueChinese, "QVCN124", kErrorGbk + " %1");

  struct Case {
    int charset;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      // English falls back to the Chinese text; Chinese never falls back to English.
      {437, "QVCN123  ;7", "QVCN123: " + kErrorGbk + " 7"},
      {437, "QVCN124  ;7", "QVCN124: error 7"},
      {936, "QVCN124  ;7", "QVCN124: " + kErrorGbk + " 7"},
      // The simplified template in code page 936 becomes traditional text in code page 950.
      {950, "QVCN124  ;7", "QVCN124: " + kErrorBig5 + " 7"},
      // Another charset does not consult the catalogue.
      {1252, "QVCN124  ;7", "QVCN124  ;7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    resources_->charset = c.charset;
    EXPECT_EQ(TranslateErrorText(c.text, false), c.expected);
  }
}

TEST_F(ErrorTranslationTest, PlaceholdersAreFilledInOnePassFromTheTemplate) {
  const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  struct Case {
    std::string templateText;
    std::vector<std::string> arguments;
    std::string expected;
  };
  const Case cases[] = {
      // "%10" is the tenth argument, never "%1" followed by "0".
      {"%10-%1", ten, "j-a"},
      // An argument's own "%2" is not filled again.
      {"%1/%2", {"x%2y", "B"}, "x%2y/B"},
      // Every occurrence is filled; a placeholder without an argument stays.
      {"%1 %1 %3 %", {"A", "B"}, "A A %3 %"},
      {"100%1", {"!"}, "100!"},
      {"%0 %01", {"A"}, "%0 A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateText);
    EXPECT_EQ(FillPlaceholders(c.templateText, c.arguments), c.expected);
  }
}

TEST_F(ErrorTranslationTest, ARenderedChineseTextStaysUnderAChineseCharset) {
  resources_->charset = 936;
  EXPECT_EQ(TranslateErrorText("QVCN124 " + kErrorGbk, false), "QVCN124: " + kErrorGbk);
  // Eight or nine characters with a blank after the code take the same road.
  EXPECT_EQ(TranslateErrorText("QVCN124 ", false), "QVCN124: ");
  EXPECT_EQ(TranslateErrorText("QVCN124 x", false), "QVCN124: x");
}

// The host communication library renders its texts with their placeholders and puts the values
// after them: "QVCM176 通讯故障(#12)：%1 ;The operation timed out".
TEST_F(ErrorTranslationTest, ARenderedTextWithItsValuesAfterItGetsThemFilledIn) {
  resources_->charset = 936;
  EXPECT_EQ(TranslateErrorText("QVCM176 " + kErrorGbk + ":%1 ;timed out", false),
            "QVCM176: " + kErrorGbk + ":timed out");
  EXPECT_EQ(TranslateErrorText("QVCN201 " + kErrorGbk + "[%1]:%2! ;12345 ;5", false),
            "QVCN201: " + kErrorGbk + "[12345]:5!");
  // Without a placeholder before it, " ;" is part of the text.
  EXPECT_EQ(TranslateErrorText("QVCN124 a ;b", false), "QVCN124: a ;b");

  resources_->charset = 437;
  Catalogue(kCatalogueChinese, "QVCN201", kErrorGbk + "[%1]:%2!");
  Catalogue(kCatalogueEnglish, "QVCN201", "account %1 failed: %2");
  EXPECT_EQ(TranslateErrorText("QVCN201 " + kErrorGbk + "[%1]:%2! ;12345 ;5", false),
            "QVCN201: account 12345 failed: 5");
}

TEST_F(ErrorTranslationTest, ARenderedChineseTextIsRenderedAgainInEnglish) {
  resources_->charset = 437;
  Catalogue(kCatalogueChinese, "QVCN200", kErrorGbk);
  Catalogue(kCatalogueEnglish, "QVCN200", "failed");
  Catalogue(kCatalogueChinese, "QVCN201", kErrorGbk + "[%1]:%2!");
  Catalogue(kCatalogueEnglish, "QVCN201", "account %1 failed: %2");
  Catalogue(kCatalogueChinese, "QVCN202", "%1,%2,%3,%4,%5,%6,%7,%8,%9.");
  Catalogue(kCatalogueEnglish, "QVCN202", "%9 %8 %7 %6 %5 %4 %3 %2 %1");

  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      // Without placeholders: the English message of the code alone.
      {"QVCN200 " + kErrorGbk + " and more", "QVCN200: failed"},
      // Arguments taken back out, one of a single character.
      {"QVCN201 " + kErrorGbk + "[12345]:5!", "QVCN201: account 12345 failed: 5"},
      // A text that differs from the template gives the fallback.
      {"QVCN201 " + kErrorGbk + "[12345]:5?", "QVCN201: " + kErrorGbk + "[12345]:5?"},
      {"QVCN201 other", "QVCN201: other"},
      // Nine placeholders: the ninth argument is taken too.
      {"QVCN202 a,b,c,d,e,f,g,h,i.", "QVCN202: i h g f e d c b a"},
      // A code without a Chinese text keeps the rendered text.
      {"QVCN299 " + kErrorGbk, "QVCN299: " + kErrorGbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TranslateErrorText(c.text, false), c.expected);
  }
}

TEST_F(ErrorTranslationTest, TheDatabasesChineseTemplateIsPreferredWhenRetranslating) {
  resources_->charset = 437;
  // MessageText with the prefix not asked for gives the template alone.
  resources_->inCharset[{"QVCN300", 936, false}] = kErrorGbk + "%1";
  resources_->inCharset[{"QVCN300  ;42", 936, false}] = kErrorGbk + "42";
  resources_->localized[{"QVCN300  ;42", false}] = "QVCN300: error 42";
  EXPECT_EQ(TranslateErrorText("QVCN300 " + kErrorGbk + "42", false), "QVCN300: error 42");
}

TEST_F(ErrorTranslationTest, ACharsetFailureLeavesTheTextUnchanged) {
  resources_->failCharset = true;
  Catalogue(kCatalogueChinese, "SDK0138", "name %1");
  EXPECT_EQ(TranslateErrorText("SDK0138  ;NAME", false), "SDK0138  ;NAME");
  EXPECT_EQ(TranslateErrorText("SDK0138 rendered", false), "SDK0138 rendered");
}

}  // namespace
