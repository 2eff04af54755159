// Simplified (code page 936, GBK) and traditional (code page 950, BIG5) Chinese text, one into the
// other: the characters are mapped to their traditional or simplified forms and the code page is
// changed in one step (qvplatform/chinese_variants.h). A character without a form in the target
// code page becomes "??"; the rest of the text is converted. Stateless and thread-safe.
#pragma once

#include <string>

namespace qvcom {

std::string GbToBig5(const std::string& text);
std::string Big5ToGb(const std::string& text);

}  // namespace qvcom
