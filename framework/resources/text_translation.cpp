#include "framework/resources/text_translation.h"

#include "framework/resources/resource_databases.h"
#include "framework/resources/sqlite_statement.h"
#include "qvplatform/chinese_variants.h"
#include "qvplatform/text_convert.h"

namespace {

// The statements keep the layout the databases were queried with (four tabs and two blanks).
constexpr char kStringIdStatement[] =
    "select stringid from stringmap where \t\t\t\t  content= ? and charset = 936";
constexpr char kContentStatement[] =
    "select content from stringmap where \t\t\t\t  stringid = ? and charset = ?";

// What a character the target code page lacks becomes, as in GBToBig5.
const platform::ConvertOptions kUnmappedCharacter{"??"};

}  // namespace

std::string TranslateByStringMap(const std::string& text, int charset) {
  InitResourceDatabases();
  if (text.empty()) return text;
  sqlite3* db = GetResourceDatabase(kResourceCli);
  if (db == nullptr) return text;

  QVString stringId;
  {
    Statement statement(db, kStringIdStatement);
    // The simplified text is code page 936 whatever the system's code page.
    if (!statement.prepared() || !statement.BindText(1, text, true)) return text;
    if (statement.Step()) stringId = statement.ColumnText(0);
  }
  if (stringId.empty()) return text;

  Statement statement(db, kContentStatement);
  if (!statement.prepared() || !statement.BindText(1, stringId) || !statement.BindInt(2, charset) ||
      !statement.Step()) {
    return text;
  }
  const QVString content = statement.ColumnText(0);
  return content.empty() ? text : content;
}

std::string TranslateText(const std::string& text, int charset) {
  if (charset == kCharsetSimplified) return text;
  // Traditional characters in the code page every text of the process is in: BIG5 on a
  // traditional-Chinese system, GBK on one that keeps 936 (where BIG5 bytes would read as other
  // characters beside the GBK texts).
  if (charset == kCharsetTraditional) {
    return platform::ToTraditionalChinese(text, platform::kCodePageGbk, platform::kCodePageAcp,
                                          kUnmappedCharacter);
  }
  return TranslateByStringMap(text, charset);
}

std::string TextInCharset(const std::string& text, int charset) {
  return TranslateText(text, charset);
}

std::string TextInCurrentCharset(const std::string& text) {
  return TextInCharset(text, CurrentCharset());
}
