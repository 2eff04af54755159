#include "framework/resources/text_translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/resources/code_tables.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"
#include "support/resource_installation.h"

namespace {

using platform::Cp936;
using platform::Cp950;
using resource_test::Installation;

class TextTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override { install.Restore(); }
  void TearDown() override { install.Restore(); }

  void WriteFile(const std::string& file, const std::string& bytes) {
    std::ofstream out(install.SysData(file), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  Installation& install = Installation::Get();
};

TEST_F(TextTranslationTest, EachCharsetTranslatesItsOwnWay) {
  EXPECT_EQ(TranslateText(Cp936(u8"确定"), 936), Cp936(u8"确定"));
  // Traditional characters in the system's code page: BIG5 on a BIG5 system, GBK on a GBK one,
  // where a text already in traditional characters stays as it is.
  {
    platform::ScopedTextSettings big5({.ansi_code_page = platform::kCodePageBig5});
    EXPECT_EQ(TranslateText(Cp936(u8"错误"), 950), Cp950(u8"錯誤"));
  }
  {
    platform::ScopedTextSettings gbk({.ansi_code_page = platform::kCodePageGbk});
    EXPECT_EQ(TranslateText(Cp936(u8"错误"), 950), Cp936(u8"錯誤"));
    EXPECT_EQ(TranslateText(Cp936(u8"NCB0001: 登錄名錯誤"), 950), Cp936(u8"NCB0001: 登錄名錯誤"));
  }
  EXPECT_EQ(TranslateText(Cp936(u8"确定"), 437), "OK");
  EXPECT_EQ(TranslateText(Cp936(u8"金额"), 437), "Amount");
  EXPECT_EQ(TranslateText(Cp936(u8"没有这句"), 437), Cp936(u8"没有这句"));  // no row
  EXPECT_EQ(TranslateText("", 437), "");
  install.SetValue("Language", "English");
  ResetResourceDatabases();  // the charset is fixed at the set-up
  EXPECT_EQ(TextInCurrentCharset(Cp936(u8"取消")), "Cancel");
}

TEST_F(TextTranslationTest, StringMapMissesKeepTheText) {
  install.Execute(kResourceCli, "insert into stringmap values ('S1', ?, 936)", {Cp936(u8"甲")});
  install.Execute(kResourceCli, "insert into stringmap values ('S2', ?, 936)", {Cp936(u8"乙")});
  install.Execute(kResourceCli, "insert into stringmap values ('S2', '', 437)");
  EXPECT_EQ(TranslateByStringMap(Cp936(u8"甲"), 437), Cp936(u8"甲"));  // no 437 row
  EXPECT_EQ(TranslateByStringMap(Cp936(u8"乙"), 437), Cp936(u8"乙"));  // empty 437 row
}

TEST_F(TextTranslationTest, BuiltTablesConvertBig5ToGb) {
  EXPECT_EQ(std::filesystem::file_size(install.SysData(kBig5ToGbFile)), kBig5ToGbTableSize);
  EXPECT_EQ(std::filesystem::file_size(install.SysData(kGbToBig5File)), kGbToBig5TableSize);
  EXPECT_EQ(Big5ToGbText(Cp950(u8"銀行錯誤abc")), Cp936(u8"银行错误abc"));
  EXPECT_EQ(Big5ToGbText("abc"), "abc");
  EXPECT_EQ(Big5ToGbText(""), "");
  // The GB table maps the same characters back.
  std::ifstream in(install.SysData(kGbToBig5File), std::ios::binary);
  std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string gb = Cp936(u8"银");
  const long offset = GbTableOffset(gb[0], gb[1]);
  ASSERT_GE(offset, 0);
  EXPECT_EQ(table.substr(offset, 2), Cp950(u8"銀"));
}

TEST_F(TextTranslationTest, TableOffsetsAndPairsKeptWithoutCounterpart) {
  std::string big5(kBig5ToGbTableSize, '\0');
  big5[0] = 'X';  // 0xA1 0x40
  big5[1] = 'Y';
  big5[27944] = 'Z';  // 0xF9 0xFE
  big5[27945] = 'W';
  WriteFile(kBig5ToGbFile, big5);
  WriteFile(kGbToBig5File, std::string(kGbToBig5TableSize, '\0'));
  EXPECT_EQ(ConvertBig5ToGb("\xA1\x40\xF9\xFE"), "XYZW");
  // A pair without counterpart is kept and the rest still converted.
  EXPECT_EQ(ConvertBig5ToGb("\xA2\x40\xA1\x40"), "\xA2\x40XY");
  // A trail byte outside both ranges: the pair is copied; a lead byte at the end too.
  EXPECT_EQ(ConvertBig5ToGb("\xB0\x20"
                            "a\xB0"),
            "\xB0\x20"
            "a\xB0");
}

TEST_F(TextTranslationTest, IncompleteTablesLeaveTheTextAndAreRetried) {
  std::filesystem::remove(install.SysData(kGbToBig5File));
  const std::string text = Cp950(u8"銀行");
  EXPECT_FALSE(LoadCodeConversionTables());
  EXPECT_EQ(ConvertBig5ToGb(text), text);
  WriteFile(kGbToBig5File, std::string(kGbToBig5TableSize - 1, '\0'));  // one byte short
  EXPECT_EQ(ConvertBig5ToGb(text), text);
  WriteFile(kGbToBig5File, std::string(kGbToBig5TableSize, '\0'));
  EXPECT_EQ(ConvertBig5ToGb(text), Cp936(u8"银行"));
}

TEST_F(TextTranslationTest, TablesSurviveAReset) {
  EXPECT_TRUE(LoadCodeConversionTables());
  std::filesystem::remove(install.SysData(kBig5ToGbFile));
  ResetResourceDatabases();
  EXPECT_EQ(Big5ToGbText(Cp950(u8"銀行")), Cp936(u8"银行"));
}

}  // namespace
