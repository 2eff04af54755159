// Host text (simplified Chinese, code page 936, GBK) and the traditional Chinese a user of that
// language reads, one into the other: the characters are mapped to their traditional or
// simplified forms and the code page is changed in one step (qvplatform/chinese_variants.h).
//
// The user's side is in the system's ANSI code page, the one every text of the client is shown
// and logged in: BIG5 (950) on a traditional-Chinese system, so that the host's texts become BIG5
// as on the systems the client was made for; 936 on a system that keeps it, whose texts are GBK
// with traditional characters. A character without a form in the target code page becomes "??";
// the rest of the text is converted. Stateless and thread-safe.
#pragma once

#include <string>

namespace qvcom {

std::string GbToTraditional(const std::string& text);
std::string TraditionalToGb(const std::string& text);

}  // namespace qvcom
