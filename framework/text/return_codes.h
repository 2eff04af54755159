// Line ends written as codes: the escaping that keeps a value holding line breaks on one line of
// a record text (the multi-record INI writer uses it with the CR and LF markers).
#pragma once

#include <string>

// Every CR LF pair and every lone CR becomes crCode, every lone LF becomes lfCode; all other bytes
// are copied. An empty text gives an empty result.
std::string ConvertReturnToCode(const std::string& text, const std::string& crCode,
                                const std::string& lfCode);

// The same with one code for CR LF, a lone CR and a lone LF.
std::string ConvertReturnToCode(const std::string& text, const std::string& code);
