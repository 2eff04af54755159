#include "framework/text/code_page_text.h"

#include <cstdint>
#include <string_view>

#include "qvplatform/ascii.h"
#include "qvplatform/chinese_variants.h"
#include "qvplatform/code_page.h"
#include "qvplatform/text_convert.h"

namespace {

// Text up to its first zero byte, as the zero-terminated conversions read it.
std::string_view UpToFirstZero(const std::string& text) { return std::string_view(text.c_str()); }

// What a character the target code page lacks becomes in the Chinese variant changes.
const platform::ConvertOptions kDoubleQuestionMark{"??"};

}  // namespace

bool IsSystemBig5Lang() {
  // The language ids the system has always counted as traditional Chinese. 4100 (0x1004) is the
  // id Windows gives Chinese (Singapore); Macau's 5124 is not among them.
  const uint16_t language = platform::SystemLanguageId();
  return language == 1028 || language == 3076 || language == 4100;
}

std::string GBToBig5(const std::string& text) {
  return platform::ToTraditionalChinese(text, platform::kCodePageGbk, platform::kCodePageBig5,
                                        kDoubleQuestionMark);
}

std::string Big5ToGB(const std::string& text) {
  return platform::ToSimplifiedChinese(text, platform::kCodePageBig5, platform::kCodePageGbk,
                                       kDoubleQuestionMark);
}

std::string GBKToUtf8(const std::string& text) {
  return platform::ConvertText(UpToFirstZero(text), platform::kCodePageGbk,
                               platform::kCodePageUtf8);
}

std::string Utf8ToGBK(const std::string& text) {
  return platform::ConvertText(UpToFirstZero(text), platform::kCodePageUtf8,
                               platform::kCodePageGbk);
}

std::string UrlEncode(const std::string& text) {
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (platform::IsAsciiAlnum(ch)) {
      encoded += ch;
    } else if (platform::IsAsciiSpace(ch)) {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += ToHexDigit(byte >> 4);
      encoded += ToHexDigit(byte);
    }
  }
  return encoded;
}

char ToHexDigit(int value) { return "0123456789ABCDEF"[value & 0x0F]; }
