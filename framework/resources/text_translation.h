// Text translation: a text the framework writes in simplified Chinese (code page 936) shown in
// another language. Charset 936 keeps it, 950 changes its characters to traditional ones in the
// system's ANSI code page (BIG5 where that is 950, as GBToBig5 gives them; GBK where the system
// keeps 936), any other charset looks it up in the stringmap table of resource.cli,
// which pairs the simplified text (the row of charset 936) with its counterparts by a string id.
//
// No translation raises for missing data: the text comes back unchanged. TranslateByStringMap
// runs the set-up of the resource databases first, whose failures pass through.
//
// Threads: the queries run on the calling thread's own connection; no state is kept.
#pragma once

#include <string>

// The stringmap counterpart of text in charset; the text unchanged when there is none.
std::string TranslateByStringMap(const std::string& text, int charset);

// The facade and the language layer.
std::string TranslateText(const std::string& text, int charset);
std::string TextInCharset(const std::string& text, int charset);
std::string TextInCurrentCharset(const std::string& text);
