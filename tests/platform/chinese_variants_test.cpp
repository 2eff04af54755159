#include "qvplatform/chinese_variants.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

using platform::kCodePageBig5;
using platform::kCodePageGbk;
using platform::kCodePageUtf8;

std::string Utf8(std::u8string_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

TEST(ChineseVariants, KnownCharacterPairs) {
  struct Pair {
    char32_t simplified;
    char32_t traditional;
  };
  const Pair pairs[] = {
      {U'国', U'國'}, {U'银', U'銀'}, {U'发', U'發'}, {U'后', U'後'},
      {U'余', U'餘'}, {U'区', U'區'}, {U'湾', U'灣'}, {U'亿', U'億'},
  };
  for (const Pair& pair : pairs) {
    EXPECT_EQ(platform::TraditionalOf(pair.simplified), pair.traditional);
    EXPECT_EQ(platform::SimplifiedOf(pair.traditional), pair.simplified);
  }
  // Characters that are the same in both forms, or that stay as they are in one direction.
  for (char32_t same : {U'中', U'台', U'只', U'a', U'\U0001F600'}) {
    EXPECT_EQ(platform::TraditionalOf(same), same);
    EXPECT_EQ(platform::SimplifiedOf(same), same);
  }
  EXPECT_EQ(platform::SimplifiedOf(U'臺'), U'台');
  EXPECT_EQ(platform::SimplifiedOf(U'裡'), U'里');
  EXPECT_EQ(platform::SimplifiedOf(U'乾'), U'乾');
}

TEST(ChineseVariants, GbTextToBig5TextAndBack) {
  // 远帆银行 in code page 936 -> 遠帆銀行 in code page 950.
  const std::string gb = "\xD4\xB6\xB7\xAB\xD2\xF8\xD0\xD0";
  const std::string big5 = "\xBB\xB7\xA6\x7C\xBB\xC8\xA6\xE6";
  EXPECT_EQ(platform::ToTraditionalChinese(gb, kCodePageGbk, kCodePageBig5), big5);
  EXPECT_EQ(platform::ToSimplifiedChinese(big5, kCodePageBig5, kCodePageGbk), gb);
  // Mapping within one code page, as LCMapString does: 国 (B9 FA) -> 國 (87 F8) in GBK.
  EXPECT_EQ(platform::ToTraditionalChinese("\xB9\xFA", kCodePageGbk, kCodePageGbk), "\x87\xF8");
  EXPECT_EQ(
      platform::ToSimplifiedChinese(Utf8(u8"文件存在，是否要覆蓋？"), kCodePageUtf8, kCodePageUtf8),
      Utf8(u8"文件存在，是否要覆盖？"));
}

// Words whose characters have several traditional forms are written as the words are, in every
// conversion into traditional characters; a character outside such a word keeps its table form.
TEST(ChineseVariants, WordsTakeTheirOwnTraditionalForm) {
  const std::pair<std::u8string_view, std::u8string_view> cases[] = {
      {u8"请联系管理员", u8"請聯繫管理員"},
      {u8"注册管理员...", u8"註冊管理員..."},
      {u8"证书卡注册", u8"證書卡註冊"},
      {u8"系统日志", u8"系統日誌"},
      {u8"复制关系标志", u8"複製關係標誌"},
      {u8"注意：重复", u8"注意：重複"},
      {u8"聯系", u8"聯繫"},  // a text already in the table's traditional form
  };
  for (const auto& [simplified, traditional] : cases) {
    EXPECT_EQ(platform::ToTraditionalChinese(Utf8(simplified), kCodePageUtf8, kCodePageUtf8),
              Utf8(traditional));
    const std::string gb = platform::ConvertText(Utf8(simplified), kCodePageUtf8, kCodePageGbk);
    EXPECT_EQ(platform::ToTraditionalChinese(gb, kCodePageGbk, kCodePageBig5),
              platform::ConvertText(Utf8(traditional), kCodePageUtf8, kCodePageBig5));
  }
}

TEST(ChineseVariants, CharacterWithoutBig5FormBecomesDefaultCharacter) {
  // é (A8 A6 in GBK) has no form in code page 950.
  platform::ConversionReport report;
  EXPECT_EQ(
      platform::ToTraditionalChinese("\xA8\xA6\xD6\xD0", kCodePageGbk, kCodePageBig5, {}, &report),
      "?\xA4\xA4");
  EXPECT_TRUE(report.used_default_char);
  const platform::ConvertOptions zero{std::string_view("\0", 1)};
  EXPECT_EQ(platform::ToTraditionalChinese("\xA8\xA6", kCodePageGbk, kCodePageBig5, zero),
            std::string("\0", 1));
}

}  // namespace
