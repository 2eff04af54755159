// The language converter: the dictionary languages with their punctuation rule, GBK and the
// system's code page for Traditional Chinese with its code tables (read as bytes), and the names
// that mean Simplified Chinese.
#include "comm/language/language_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comm/language/chinese_text.h"
#include "fake_encrypted_files.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/t_exception.h"
#include "installation/built_paths.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"

namespace {

using platform::Cp936;
using qvcom::kFromHost;
using qvcom::kTowardsHost;
using qvcom::LanguageConverter;

class LanguageConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/qvcom-language-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    install_ = pattern + "/";
    std::filesystem::create_directories(install_ + "SysData");
    for (const char* table : {"Big5ToGB.dat", "GBToBig5.dat"}) {
      std::filesystem::copy_file(std::string(QV_SYSDATA_DIR) + "/" + table,
                                 install_ + "SysData/" + table);
    }
    files_ = std::make_shared<comm_test::FakeEncryptedFiles>();
  }
  void TearDown() override { std::filesystem::remove_all(install_); }

  std::unique_ptr<LanguageConverter> Make(const std::string& language) {
    return std::make_unique<LanguageConverter>(files_, install_, language);
  }
  std::string Dictionary(const std::string& prefix) {
    return install_ + "SysProp\\Dict" + prefix + ".dat";
  }

  std::string install_;
  std::shared_ptr<comm_test::FakeEncryptedFiles> files_;
};

TEST_F(LanguageConverterTest, DictionaryTranslatesPhrasesAndTheirClosingMarksApart) {
  // Host texts in GBK: "余额不足" (balance too low), "！", "账户" (account).
  const std::string lowBalance = Cp936(u8"余额不足");
  const std::string account = Cp936(u8"账户");
  files_->Put(Dictionary("Eng"), lowBalance + "=Insufficient balance\r\n" + Cp936(u8"！") +
                                     "=!\r\n# a comment\r\n" + account + "=Account\r\nno pair\r\n");
  const auto english = Make("English");
  EXPECT_EQ(english->charset(), qvcom::kCharsetWestern);
  struct Case {
    std::string host;
    std::string shown;
  };
  const Case cases[] = {
      {lowBalance + Cp936(u8"！"), "Insufficient balance!"},  // the mark through the dictionary
      {lowBalance + Cp936(u8"。"), "Insufficient balance" + Cp936(u8"。")},  // mark unknown
      {lowBalance + ".", "Insufficient balance."},
      {lowBalance + ":", "Insufficient balance:"},
      {account, "Account"},                  // two characters
      {lowBalance + "x", lowBalance + "x"},  // no entry: unchanged
      {"ok", "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(english->Convert(c.host, kFromHost), c.shown) << c.shown;
  // Towards the host every text stays as it is.
  EXPECT_EQ(english->Convert(lowBalance + Cp936(u8"！"), kTowardsHost), lowBalance + Cp936(u8"！"));
  EXPECT_EQ(english->Convert("Insufficient balance", kTowardsHost), "Insufficient balance");

  // A mark's bytes that are the second half of the character before them are no mark.
  const std::string tricky = "ab\xB0\xA3\xA1";  // "ab", GBK B0A3, then a lone A1
  files_->Put(Dictionary("Eng"), std::string("ab\xB0\xA3") + "=broken\r\n" + tricky + "=whole\r\n");
  ASSERT_TRUE(english->LoadDictionary());
  EXPECT_EQ(english->Convert(tricky, kFromHost), "whole");

  // A dictionary that cannot be read keeps the one loaded before.
  files_->Remove(Dictionary("Eng"));
  EXPECT_FALSE(english->LoadDictionary());
  EXPECT_EQ(english->Convert(tricky, kFromHost), "whole");

  files_->Put(Dictionary("Jap"), account + "=Kouza\r\n");
  EXPECT_EQ(Make("Japanese")->Convert(account, kFromHost), "Kouza");
}

// Host texts are GBK; a Traditional Chinese user reads them in traditional characters in the
// system's code page: BIG5 on a traditional-Chinese system, GBK where the system keeps 936 (a
// BIG5 text there would read as other characters in every box and log).
TEST_F(LanguageConverterTest, TraditionalChineseConvertsInTheSystemsCodePage) {
  const auto traditional = Make("Traditional Chinese");
  EXPECT_EQ(traditional->charset(), qvcom::kCharsetTraditional);
  EXPECT_TRUE(traditional->HasTables());
  const std::string gb = Cp936(u8"中国银行");
  {
    platform::ScopedTextSettings big5({.ansi_code_page = platform::kCodePageBig5});
    const std::string shown = platform::Cp950(u8"中國銀行");
    EXPECT_EQ(traditional->Convert(gb, kFromHost), shown);
    EXPECT_EQ(traditional->Convert(shown, kTowardsHost), gb);
    // "碱" has no BIG5 form: "??", and the rest of the text is converted.
    EXPECT_EQ(qvcom::GbToTraditional(Cp936(u8"中碱国")),
              platform::Cp950(u8"中") + "??" + platform::Cp950(u8"國"));
  }
  platform::ScopedTextSettings gbk({.ansi_code_page = platform::kCodePageGbk});
  const std::string shown = Cp936(u8"中國銀行");
  EXPECT_EQ(traditional->Convert(gb, kFromHost), shown);
  EXPECT_EQ(traditional->Convert(shown + Cp936(u8"！"), kFromHost), shown + Cp936(u8"！"));
  EXPECT_EQ(traditional->Convert(shown, kTowardsHost), gb);
  EXPECT_EQ(qvcom::GbToTraditional("plain"), "plain");
}

TEST_F(LanguageConverterTest, TraditionalChineseNeedsBothCodeTablesWhole) {
  std::filesystem::remove(install_ + "SysData/GBToBig5.dat");
  try {
    Make("Traditional Chinese");
    FAIL() << "made without GBToBig5.dat";
  } catch (const TException& error) {
    EXPECT_EQ(error.GetMessage(), Cp936(u8"编码转换模块设置语言时出错"));
  }
  // A table one byte short is refused too; one of exactly its size, read as bytes whatever they
  // are (CR LF pairs and 0x1A stay as they are), is taken.
  std::ofstream(install_ + "SysData/GBToBig5.dat", std::ios::binary)
      << std::string(qvcom::kGbToBig5TableSize - 1, 'x');
  EXPECT_THROW(Make("Traditional Chinese"), TException);
  std::string bytes;
  while (bytes.size() < qvcom::kGbToBig5TableSize) bytes += "\r\n\x1A";
  bytes.resize(qvcom::kGbToBig5TableSize);
  std::ofstream(install_ + "SysData/GBToBig5.dat", std::ios::binary) << bytes;
  EXPECT_TRUE(Make("Traditional Chinese")->HasTables());
}

TEST_F(LanguageConverterTest, OtherNamesMeanSimplifiedChineseWithoutConversion) {
  files_->Put(Dictionary("eng"), "a=b\r\n");
  for (const char* name : {"", "english", "Simplified Chinese", "Klingon"}) {
    const auto converter = Make(name);
    EXPECT_EQ(converter->charset(), qvcom::kCharsetSimplified) << name;
    EXPECT_EQ(converter->Convert("a", kFromHost), "a") << name;
  }
  EXPECT_EQ(Make("")->language(), "Simplified Chinese");
  EXPECT_EQ(files_->reads(), 0) << "no dictionary is read for Chinese";
  try {
    LanguageConverter converter(nullptr, install_, "English");
    FAIL() << "made without a crypto module";
  } catch (const TException& error) {
    EXPECT_EQ(error.GetMessage(), Cp936(u8"编码转换模块取加密函数地址时失败"));
  }
}

TEST_F(LanguageConverterTest, TablesAreConvertedByLanguage) {
  platform::ScopedTextSettings gbk({.ansi_code_page = platform::kCodePageGbk});
  const std::string city = Cp936(u8"银行");
  auto fill = [&](TIni& ini) {
    ini.WriteProperty("PBPVCCOD", "010", city);
    ini.WriteProperty("OTHER", "k", city);
  };
  files_->Put(Dictionary("Eng"), city + "=Bank\r\n");

  TIni forTraditional, forEnglish, forChinese;
  fill(forTraditional);
  fill(forEnglish);
  fill(forChinese);
  Make("Traditional Chinese")->ConvertIni(forTraditional);
  Make("English")->ConvertIni(forEnglish);
  Make("Simplified Chinese")->ConvertIni(forChinese);
  // In traditional characters, in the system's code page (936 here).
  EXPECT_EQ(forTraditional.GetProperty("PBPVCCOD", "010"), Cp936(u8"銀行"));
  EXPECT_EQ(forEnglish.GetProperty("PBPVCCOD", "010"), city) << "left alone for English";
  EXPECT_EQ(forEnglish.GetProperty("OTHER", "k"), "Bank");
  EXPECT_EQ(forChinese.GetProperty("OTHER", "k"), city);

  TIniPlus records;
  records.PutField("REPORT", "TITLE", city, 0);
  records.PutField("REPORT", "TITLE", city + "!", 1);
  Make("English")->ConvertIniPlus(records);
  EXPECT_EQ(records.GetField("REPORT", "TITLE", 0), "Bank");
  EXPECT_EQ(records.GetField("REPORT", "TITLE", 1), "Bank!");
}

}  // namespace
