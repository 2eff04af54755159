// Translation of loaded tables into the current charset: which sections each charset touches.
#include "framework/common/table_translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "fake_language_layer.h"
#include "qvplatform/literal_text.h"

namespace {

using platform::Cp936;
using platform::Cp950;

// Builds a fresh table on each call, so a test can translate one and compare it with an untouched
// one. The first two sections are translated only under 950, the other two also under 437.
TIni SampleIni() {
  TIni ini;
  ini.WriteProperty("PBPVCCOD", "11", Cp936(u8"北京"));
  ini.WriteProperty("SYPVCLST", "31", Cp936(u8"上海"));
  ini.WriteProperty("STSCOD", "A", "pending");
  // A repeated key keeps both of its entries, in order.
  ini.AddSection("STSCOD", {"A=again"});
  ini.WriteProperty("CCYNBR", "10", Cp936(u8"人民币"));
  return ini;
}

TEST(TableTranslationTest, IniUnderEachCharset) {
  {
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(936));
    TIni ini = SampleIni();
    TranslateIniValues(ini);
    // Comparing the whole text shows that under 936 no value, key or order changes.
    EXPECT_EQ(ini.ToString(), SampleIni().ToString());
  }
  {
    auto layer = std::make_shared<FakeLanguageLayer>(437);
    // The map does hold translations for 北京 and 上海. That their values stay unchanged below
    // therefore shows that the two sections are skipped, not that an entry was lacking.
    layer->AddStringMapEntry(Cp936(u8"北京"), "Beijing");
    layer->AddStringMapEntry(Cp936(u8"上海"), "Shanghai");
    layer->AddStringMapEntry(Cp936(u8"人民币"), "RMB");
    layer->AddStringMapEntry("pending", "Pending");
    layer->AddStringMapEntry("again", "Again");
    ScopedLanguageLayer installed(layer);
    TIni ini = SampleIni();
    TranslateIniValues(ini);
    EXPECT_EQ(ini.GetProperty("PBPVCCOD", "11"), Cp936(u8"北京"));
    EXPECT_EQ(ini.GetProperty("SYPVCLST", "31"), Cp936(u8"上海"));
    EXPECT_EQ(ini.GetProperty("CCYNBR", "10"), "RMB");
    // The whole section is read because a lookup by key cannot show both entries of A. Translation
    // has to treat entries one by one: writing back by key could merge or overwrite them.
    const TIni::EntryList statuses = ini.GetSection("STSCOD");
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], TIni::Entry("A", "Pending"));
    EXPECT_EQ(statuses[1], TIni::Entry("A", "Again"));
  }
  {
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(950));
    TIni ini = SampleIni();
    TranslateIniValues(ini);
    // Under 950 the two sections skipped under 437 are converted as well, since their GB bytes
    // would not be readable as BIG5.
    EXPECT_EQ(ini.GetProperty("PBPVCCOD", "11"), Cp950(u8"北京"));
    EXPECT_EQ(ini.GetProperty("SYPVCLST", "31"), Cp950(u8"上海"));
    EXPECT_EQ(ini.GetProperty("CCYNBR", "10"), Cp950(u8"人民幣"));
    // The four sections of the sample are still there, with none added or lost.
    EXPECT_EQ(ini.ListSection().size(), 4u);
  }
}

TEST(TableTranslationTest, IniPlusTranslatesEverySectionOutsideGb) {
  TIniPlus table;
  table.PutField("SYPVCLST", "NAME", Cp936(u8"天津"), 0);
  table.PutField("CITY", "NAME", Cp936(u8"广州"), 0);
  // A second row of the same field, so that the test covers rows after the first.
  table.PutField("CITY", "NAME", Cp936(u8"深圳"), 1);
  {
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(936));
    // Each scope works on a copy, which leaves the table in GB for the next one and for the
    // comparison.
    TIniPlus copy = table;
    TranslateIniPlusValues(copy);
    EXPECT_EQ(copy.ToStream(), table.ToStream());
  }
  {
    ScopedLanguageLayer installed(std::make_shared<FakeLanguageLayer>(950));
    TIniPlus copy = table;
    ConvertIniPlusToCurrentCharset(copy);
    EXPECT_EQ(copy.GetField("SYPVCLST", "NAME", 0), Cp950(u8"天津"));
    EXPECT_EQ(copy.GetField("CITY", "NAME", 0), Cp950(u8"廣州"));
    // 深圳 is written alike in both scripts, so only its bytes change, from GB to BIG5.
    EXPECT_EQ(copy.GetField("CITY", "NAME", 1), Cp950(u8"深圳"));
  }
}

}  // namespace
