#include "code_page_table.h"

namespace platform::detail {
namespace {

// GBK trail bytes: 0x40-0x7E and 0x80-0xFE.
bool IsGbkTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// BIG5 trail bytes: 0x40-0x7E and 0xA1-0xFE.
bool IsBig5Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE); }

// glibc's names: "CP936" is an alias of its GBK module, whose two-byte table is Microsoft's
// code page 936 and which also maps the single byte 0x80 to the euro sign as Windows does;
// "GB18030" would decode the user-defined areas too, but it encodes every Unicode character
// (four-byte forms), so characters that Windows replaces by "?" would pass. "CP950" is an alias
// of glibc's BIG5 module, which carries Microsoft's code page 950 table (with its F9D6-F9FE
// additions and the user-defined C6A1-C8FE area in private use, as Windows maps it);
// "BIG5-HKSCS" adds thousands of Hong Kong characters and changes some symbols, which Windows'
// code page 950 does not.
constexpr CodePageInfo kCodePages[] = {
    {936, CodecKind::kDoubleByte, "CP936", 0x81, 0xFE, &IsGbkTrail},
    {950, CodecKind::kDoubleByte, "CP950", 0x81, 0xFE, &IsBig5Trail},
    {1252, CodecKind::kSingleByte, "CP1252", 0, 0, nullptr},
    {1200, CodecKind::kUtf16Le, nullptr, 0, 0, nullptr},
    {65001, CodecKind::kUtf8, nullptr, 0, 0, nullptr},
};

}  // namespace

const CodePageInfo* FindCodePage(uint32_t code_page) {
  for (const CodePageInfo& info : kCodePages) {
    if (info.code_page == code_page) return &info;
  }
  return nullptr;
}

bool IsAnsiCapable(uint32_t code_page) {
  const CodePageInfo* info = FindCodePage(code_page);
  return info != nullptr && info->kind != CodecKind::kUtf16Le;
}

}  // namespace platform::detail
