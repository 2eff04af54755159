// How the floors below the language layer put a message id into the operator's language. The
// module installs the language layer's LocalizeMessage at its start
// (framework/system/framework_seams.h); until then a text is shown as it is, since no language is
// known yet. A text that is no message id comes back in the current charset as the language layer
// gives it.
//
// Threads: any thread may read or replace the reader; a reader is called without the seam's lock
// held and must itself be safe to call from several threads.
#pragma once

#include <functional>
#include <string>

// text: a message id (with values after "  ;") or a plain text; the result is "id: text".
using MessageTextReader = std::function<std::string(const std::string& text)>;

// Installs reader and returns the one it replaces; an empty reader shows texts as they are.
MessageTextReader SetMessageTextReader(MessageTextReader reader);

// The text through the installed reader; the text itself without one or when the reader fails.
std::string MessageInOperatorLanguage(const std::string& text);
