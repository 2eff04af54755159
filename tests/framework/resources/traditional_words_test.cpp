// The traditional-Chinese texts (charset 950) of the built resource databases write the words
// whose characters have several traditional forms in the form of the word (日誌, not 日志),
// which a character-by-character conversion of the simplified texts cannot give.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/bindings/sqlite_binding.h"
#include "framework/resources/resource_databases.h"
#include "framework/resources/sqlite_statement.h"
#include "support/resource_installation.h"

namespace {

// The 950 texts of a table of a resource database, in UTF-8 as stored.
std::vector<std::string> TraditionalTexts(const char* database, const std::string& table) {
  std::vector<std::string> texts;
  Statement statement(GetResourceDatabase(database),
                      "select content from " + table + " where charset = 950");
  EXPECT_TRUE(statement.prepared()) << database;
  while (statement.prepared() && statement.Step()) {
    texts.push_back(SqliteColumnUtf8(statement.get(), 0));
  }
  return texts;
}

TEST(TraditionalWordsTest, TheTraditionalTextsWriteTheWordsInTheirTraditionalForm) {
  resource_test::Installation::Get().Restore();
  InitResourceDatabases();
  std::vector<std::string> texts = TraditionalTexts(kResourceCli, "msgstrings");
  for (const std::string& text : TraditionalTexts(kResourceVcl, "vclstrings")) {
    texts.push_back(text);
  }
  ASSERT_FALSE(texts.empty());
  // Each word as a character table writes it, and as the word is written.
  const std::pair<const char8_t*, const char8_t*> words[] = {
      {u8"日志", u8"日誌"}, {u8"標志", u8"標誌"}, {u8"復制", u8"複製"},
      {u8"重復", u8"重複"}, {u8"聯系", u8"聯繫"}, {u8"關系", u8"關係"}, {u8"注冊", u8"註冊"},
  };
  for (const auto& [characters, word] : words) {
    const std::string wrong = reinterpret_cast<const char*>(characters);
    const std::string right = reinterpret_cast<const char*>(word);
    bool written = false;
    for (const std::string& text : texts) {
      EXPECT_EQ(text.find(wrong), std::string::npos) << text;
      written = written || text.find(right) != std::string::npos;
    }
    EXPECT_TRUE(written) << right << " is written nowhere";
  }
}

}  // namespace
