// Simplified and traditional Chinese characters, one character to one character: the stand-in
// for LCMapString with LCMAP_TRADITIONAL_CHINESE or LCMAP_SIMPLIFIED_CHINESE (locale 2052).
//
// The table was generated once from the Unihan variants of Debian's unicode-data package; where
// Unihan lists several forms the generator picked one (see
// platform/tools_gen/gen_chinese_variant_table.py for the rules: the candidates a code page can
// hold, then frequency). It covers the characters of code pages 936 and 950; every other
// character maps to itself. Word-level choices (复制 -> 複製 against 复核 -> 復核) are beyond a
// character table, as they are beyond LCMapString: ToTraditionalChinese writes the words of a
// short table of the project's own in their traditional form (日誌, 聯繫, 註冊 ...; see
// src/traditional_words.cpp), so that run-time conversions and the built resource databases
// agree.
//
// The text functions map and change code page in one step: GB text to BIG5 text is
// ToTraditionalChinese(text, 936, 950). Windows maps the bytes in the source code page first and
// then converts; mapping the decoded characters gives the same result whenever the mapped
// character exists in the source code page, and a better one otherwise. Replacement follows
// text_convert.h: a character the target cannot hold becomes options.default_char. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qvplatform/api.h"
#include "qvplatform/text_convert.h"

namespace platform {

QVP_API char32_t TraditionalOf(char32_t c);
QVP_API char32_t SimplifiedOf(char32_t c);

QVP_API std::string ToTraditionalChinese(std::string_view text, uint32_t from_code_page,
                                         uint32_t to_code_page, const ConvertOptions& options = {},
                                         ConversionReport* report = nullptr);
QVP_API std::string ToSimplifiedChinese(std::string_view text, uint32_t from_code_page,
                                        uint32_t to_code_page, const ConvertOptions& options = {},
                                        ConversionReport* report = nullptr);

}  // namespace platform
