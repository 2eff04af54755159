// Message texts: a text that begins with a 7-byte message id (SDK0001, QVFR036 ...), optionally
// followed by the message written in code page 936 and by values, each after " ;", becomes the
// message of a charset: the template comes from msgstrings of resource.cli (or msgstrings_server
// of resource.svr), value i fills its marker "%" + char(48 + i) or is appended in parentheses,
// and the id may be put in front. Without a row in the charset the 936 text is used, and under
// charset 950 that simplified text is changed to traditional characters. Three further kinds of
// keyed texts of resource.db (qvinis, qvinipluss, articles) are answered through the same entry.
//
// Texts come back in the active ANSI code page. No look-up raises for missing data: a missing
// database, table or row gives the text unchanged (an empty key or an unknown kind the empty
// text). The set-up of the resource databases, which every GetResourceText runs first, raises
// as resource_databases.h says.
//
// Threads: every query runs on the calling thread's own connection; no state is kept.
#pragma once

#include <string>

#include "framework/types/qv_string.h"

struct sqlite3;

// The keyed-text kinds of GetResourceText.
enum ResourceTextKind {
  kResourceMessage = 1,        // msgstrings (resource.cli)
  kResourceIni = 2,            // qvinis (resource.db)
  kResourceIniPlus = 3,        // qvinipluss (resource.db)
  kResourceArticle = 4,        // articles (resource.db)
  kResourceServerMessage = 5,  // msgstrings_server (resource.svr)
};

// The message tables of GetMessageTemplate.
enum MessageTable { kClientMessages = 1, kServerMessages = 2 };

// Runs statement (parameters: the key as text, the charset as integer) on db. 0 and result :=
// column 0 of the first row; 1 not prepared, 2 key not bound, 3 charset not bound, 4 no row.
int QueryResourceText(const std::string& statement, const std::string& key, int charset,
                      std::string& result, sqlite3* db);
// The message of text in charset (see the unit's comment); the text unchanged when no template is
// found.
std::string GetMessageTemplate(int table, const std::string& text, int charset, bool withId);
// The content of key in qvinis, qvinipluss or articles; the key itself when there is none.
std::string GetIniText(const std::string& key, int charset);
std::string GetIniPlusText(const std::string& key, int charset);
std::string GetArticleText(const std::string& key, int charset);
// Runs the set-up, then the look-up of kind 1 to 5; the empty text for an empty key or another
// kind.
std::string GetResourceText(const std::string& key, int charset, int kind, bool withId);

// The facade and the language layer.
// GetResourceText with the key up to its first zero byte.
std::string GetResourceTextFor(const QVString& key, int kind, int charset, bool withId);
// The message in charset, falling back to the simplified-Chinese message (in traditional
// characters under charset 950).
std::string GetMessageText(const QVString& text, int charset, bool withId);
std::string MessageText(const QVString& text, int charset, bool withId);
std::string CurrentMessageText(const QVString& text, bool withId);
