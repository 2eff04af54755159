/*
 * Turns a text that starts with a seven-byte id into a finished message, and fetches keyed texts
 * from three other tables. GetResourceText is the gate: it runs the set-up and then picks the
 * table by kind, while the look-ups below it rely on a set-up already run. For a message,
 * BuildMessage splits the text, chooses a template, fills in the values and adds the id.
 * GetMessageText sits on top and may ask again for the simplified message. A failed look-up comes
 * back as the unchanged input, so a caller detects it by comparison.
 */
#include "framework/resources/message_texts.h"

#include <vector>

#include "qvplatform/chinese_variants.h"
#include "framework/resources/resource_databases.h"
#include "framework/resources/sqlite_statement.h"
#include "framework/types/str_util.h"

namespace {

constexpr size_t kIdLength = 7;
// Pieces are looked for only in a text longer than the id and two ignored bytes.
constexpr size_t kShortestWithPieces = 10;
// SplitPieces steps over this separator with a literal 2, so its length and that step must change
// together.
constexpr char kPieceSeparator[] = " ;";
constexpr char kIdSeparator[] = ": ";

// In all five statements parameter 1 is the key and parameter 2 the charset, the order in which
// both query functions bind them.
constexpr char kClientStatement[] =
    "select content from msgstrings where msgid = ? and charset = ?";
constexpr char kServerStatement[] =
    "select content from msgstrings_server where msgid = ? and charset = ?";
constexpr char kIniStatement[] = "select content from qvinis where key = ? and charset = ?";
constexpr char kIniPlusStatement[] = "select content from qvinipluss where key = ? and charset = ?";
constexpr char kArticleStatement[] = "select content from articles where key = ? and charset = ?";

// How a template reaches the message: as stored (in the active ANSI code page; an inline text in
// code page 936), or changed to traditional characters in the active ANSI code page.
enum class TemplateForm { kAsStored, kTraditional };

// Piece 0 is the inline text, pieces 1, 2, ... the values.
std::vector<std::string> SplitPieces(const std::string& text) {
  // "SDK0001 ;abc ;5" gives "", "abc" and "5": the empty piece 0 says there is no inline text, yet
  // it must be kept so that the values start at index 1.
  std::vector<std::string> pieces;
  if (text.size() < kShortestWithPieces) return pieces;
  size_t start = kIdLength;
  size_t found = text.find(kPieceSeparator, start);
  while (start < text.size()) {
    if (found == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, found - start));
    start = found + 2;
    // After a separator at the very end, start equals the size and the loop stops, so "SDK0001
    // ;abc ;" yields no empty last value.
    if (start < text.size()) found = text.find(kPieceSeparator, start);
  }
  return pieces;
}

// The marker of value i: "%" and the character 48 + i.
std::string Marker(size_t i) { return std::string{'%', static_cast<char>('0' + i)}; }

// Only the first occurrence of each marker is replaced. With the values 5 and 7, "Total %1"
// becomes "Total 5(7)", since the second value finds no marker.
void FillValues(std::string& message, const std::vector<std::string>& pieces) {
  for (size_t i = 1; i < pieces.size(); ++i) {
    const std::string marker = Marker(i);
    const size_t at = message.find(marker);
    if (at != std::string::npos) {
      message.replace(at, marker.size(), pieces[i]);
    } else {
      message += "(" + pieces[i] + ")";
    }
  }
}

// Statement's first column as SQLite stores it (UTF-8); false when there is no row.
bool QueryStoredText(const std::string& statementText, const std::string& key, int charset,
                     std::string& result, sqlite3* db) {
  Statement statement(db, statementText);
  if (!statement.prepared() || !statement.BindText(1, key) || !statement.BindInt(2, charset) ||
      !statement.Step()) {
    return false;
  }
  // Left in UTF-8 because BuildMessage converts it to traditional characters directly; a detour
  // through the ANSI code page could lose simplified characters that code page 950 lacks.
  result = SqliteColumnUtf8(statement.get(), 0);
  return true;
}

// With the simplified charset, "SDK0001Total %1 ;5" has the inline template "Total %1" and gives
// "Total 5", or "SDK0001: Total 5" with the id. A text shorter than an id is returned as it is.
std::string BuildMessage(int table, const std::string& text, int charset, bool withId,
                         TemplateForm form) {
  if (text.size() < kIdLength) return text;
  const std::string id = text.substr(0, kIdLength);
  const std::vector<std::string> pieces = SplitPieces(text);

  std::string message;
  // Inline text wins over the table, but only for the simplified charset and when it is not blank;
  // for other charsets piece 0 is ignored and the id is looked up.
  if (charset == kCharsetSimplified && !pieces.empty() && !StrUtil::Trim(pieces[0]).empty()) {
    message = pieces[0];
    if (form == TemplateForm::kTraditional) {
      message =
          platform::ToTraditionalChinese(message, platform::kCodePageGbk, platform::kCodePageAcp);
    }
  } else {
    const bool client = table == kClientMessages;
    sqlite3* db = GetResourceDatabase(client ? kResourceCli : kResourceSvr);
    const char* statement = client ? kClientStatement : kServerStatement;
    if (form == TemplateForm::kTraditional) {
      std::string stored;
      if (!QueryStoredText(statement, id, charset, stored, db)) return text;
      message =
          platform::ToTraditionalChinese(stored, platform::kCodePageUtf8, platform::kCodePageAcp);
    } else if (QueryResourceText(statement, id, charset, message, db) != 0) {
      return text;
    }
  }
  // Values go in after any conversion of the template, so they keep the bytes the caller passed.
  FillValues(message, pieces);
  if (withId) message = id + kIdSeparator + message;
  // Only a message without the id can be empty here; with the id, an empty template still leaves
  // the id and its separator.
  return message.empty() ? text : message;
}

std::string KeyedText(const char* statement, const std::string& key, int charset) {
  std::string content;
  // A missing row and an empty content both answer with the key, so the caller cannot tell them
  // apart.
  if (QueryResourceText(statement, key, charset, content, GetResourceDatabase(kResourceDb)) != 0 ||
      content.empty()) {
    return key;
  }
  return content;
}

// The simplified-Chinese message of text for a charset that has none of its own: under charset
// 950 in traditional characters, so that a traditional user never gets simplified code-page-936
// bytes.
std::string SimplifiedFallback(const QVString& text, int charset, bool withId) {
  if (charset != kCharsetTraditional) {
    return GetResourceTextFor(text, kResourceMessage, kCharsetSimplified, withId);
  }
  // Does the work of GetResourceTextFor and GetResourceText by hand, cutting at the first zero
  // byte, set-up, then empty check, because neither can pass on the traditional form.
  const std::string key(text.c_str());
  InitResourceDatabases();
  if (key.empty()) return key;
  return BuildMessage(kClientMessages, key, kCharsetSimplified, withId, TemplateForm::kTraditional);
}

}  // namespace

// The result is written only on 0; on every other code it keeps what the caller had in it.
int QueryResourceText(const std::string& statementText, const std::string& key, int charset,
                      std::string& result, sqlite3* db) {
  Statement statement(db, statementText);
  if (!statement.prepared()) return 1;
  if (!statement.BindText(1, key)) return 2;
  if (!statement.BindInt(2, charset)) return 3;
  if (!statement.Step()) return 4;
  result = statement.ColumnText(0);
  return 0;
}

std::string GetMessageTemplate(int table, const std::string& text, int charset, bool withId) {
  return BuildMessage(table, text, charset, withId, TemplateForm::kAsStored);
}

std::string GetIniText(const std::string& key, int charset) {
  return KeyedText(kIniStatement, key, charset);
}

std::string GetIniPlusText(const std::string& key, int charset) {
  return KeyedText(kIniPlusStatement, key, charset);
}

std::string GetArticleText(const std::string& key, int charset) {
  return KeyedText(kArticleStatement, key, charset);
}

std::string GetResourceText(const std::string& key, int charset, int kind, bool withId) {
  // Runs before the empty-key check, so a failing set-up raises even for an empty key.
  InitResourceDatabases();
  if (key.empty()) return std::string();
  switch (kind) {
    case kResourceMessage:
      return GetMessageTemplate(kClientMessages, key, charset, withId);
    case kResourceIni:
      return GetIniText(key, charset);
    case kResourceIniPlus:
      return GetIniPlusText(key, charset);
    case kResourceArticle:
      return GetArticleText(key, charset);
    case kResourceServerMessage:
      return GetMessageTemplate(kServerMessages, key, charset, withId);
    default:
      return std::string();
  }
}

// Takes kind before charset, whereas GetResourceText takes charset before kind; both are int, so
// the compiler does not notice a swap.
std::string GetResourceTextFor(const QVString& key, int kind, int charset, bool withId) {
  return GetResourceText(std::string(key.c_str()), charset, kind, withId);
}

std::string GetMessageText(const QVString& text, int charset, bool withId) {
  const std::string found = GetResourceTextFor(text, kResourceMessage, charset, withId);
  if (!withId) {
    // An answer equal to the input means that no template was found, which leads to the simplified
    // message.
    if (!found.empty() && found != text) return found;
    return SimplifiedFallback(text, charset, false);
  }
  const std::string idOnly = text.substr(0, kIdLength) + kIdSeparator;
  if (found == text + kIdSeparator || found == idOnly)
    return SimplifiedFallback(text, charset, true);
  return found;
}

std::string MessageText(const QVString& text, int charset, bool withId) {
  return GetMessageText(text, charset, withId);
}

// CurrentCharset runs the set-up itself and raises TException when it gets no charset, so this
// call can fail before any look-up starts.
std::string CurrentMessageText(const QVString& text, bool withId) {
  return MessageText(text, CurrentCharset(), withId);
}
