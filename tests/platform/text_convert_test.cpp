/*
 * Converts texts between GBK, BIG5, the Western page, UTF-8 and UTF-16LE and compares the results
 * with fixed bytes, then holds the direct transcoder against ConvertText on random input. Two
 * tables feed the fixed cases: one gives valid characters with their bytes in each code page, the
 * other gives broken inputs with the text they decode to. ConversionReport is checked beside the
 * text, because its flags tell a broken source from a character that the target lacks. Tests that
 * use code page 0 first fix the process's ANSI code page with ScopedTextSettings, which holds for
 * the enclosing scope.
 */
#include "qvplatform/text_convert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "qvplatform/code_page.h"

namespace {

using platform::ConversionReport;
using platform::ConvertText;
using platform::kCodePageBig5;
using platform::kCodePageGbk;
using platform::kCodePageUtf16Le;
using platform::kCodePageUtf8;

// A u8 literal has elements of type char8_t in C++20 and does not turn into a std::string by
// itself. The bytes are copied by length, so a zero byte inside the text is kept.
std::string Utf8(std::u8string_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// Characters with their bytes in each code page, as Windows' tables give them.
struct Sample {
  std::u8string_view text;
  std::string_view cp936;
  std::string_view cp950;
  // The low byte comes first: U+4E2D is 2D 4E.
  std::string_view utf16le;
};

// Some second bytes lie in the ASCII range, such as 79 in E3 79 and 76 in AA 76, so a converter
// that took them for letters would fail here. In the last row the euro sign is one byte in GBK
// (80) and two in BIG5 (A3 E1). The UTF-16 form there holds zero bytes and needs its length of 6
// given, or the view would end after the first "A".
const Sample kSamples[] = {
    {u8"中", "\xD6\xD0", "\xA4\xA4", "\x2D\x4E"},
    {u8"中文", "\xD6\xD0\xCE\xC4", "\xA4\xA4\xA4\xE5", "\x2D\x4E\x87\x65"},
    {u8"銀行", "\xE3\x79\xD0\xD0", "\xBB\xC8\xA6\xE6", "\x80\x92\x4C\x88"},
    {u8"自治區", "\xD7\xD4\xD6\xCE\x85\x5E", "\xA6\xDB\xAA\x76\xB0\xCF",
     "\xEA\x81\xBB\x6C\x40\x53"},
    {u8"A1€", "A1\x80", "A1\xA3\xE1",
     std::string_view("A\0"
                      "1\0\xAC\x20",
                      6)},
};

TEST(TextConvert, SamplesMatchWindowsTablesBothWays) {
  for (const Sample& sample : kSamples) {
    const std::string utf8 = Utf8(sample.text);
    // Names the sample in the message of any check that fails below.
    SCOPED_TRACE(utf8);
    ConversionReport report;
    EXPECT_EQ(ConvertText(utf8, kCodePageUtf8, kCodePageGbk, {}, &report), sample.cp936);
    EXPECT_FALSE(report.used_default_char || report.invalid_input);
    EXPECT_EQ(ConvertText(utf8, kCodePageUtf8, kCodePageBig5), sample.cp950);
    EXPECT_EQ(ConvertText(utf8, kCodePageUtf8, kCodePageUtf16Le), sample.utf16le);
    EXPECT_EQ(ConvertText(sample.cp936, kCodePageGbk, kCodePageUtf8), utf8);
    EXPECT_EQ(ConvertText(sample.cp950, kCodePageBig5, kCodePageUtf8), utf8);
    EXPECT_EQ(ConvertText(sample.utf16le, kCodePageUtf16Le, kCodePageUtf8), utf8);
    // Here neither end is UTF-8. Nothing is lost, since each sample has a form in both code pages.
    EXPECT_EQ(ConvertText(sample.cp936, kCodePageGbk, kCodePageBig5), sample.cp950);
  }
}

TEST(TextConvert, Utf16StringsBothWays) {
  EXPECT_EQ(platform::ToUtf16("\xD6\xD0"
                              "a",
                              kCodePageGbk),
            u"\u4E2Da");
  // The expected literal is two UTF-16 units, the surrogate pair D83D DE00.
  EXPECT_EQ(platform::ToUtf16(Utf8(u8"😀"), kCodePageUtf8), u"\U0001F600");
  EXPECT_EQ(platform::FromUtf16(u"\u570B", kCodePageBig5), "\xB0\xEA");
  // Both lengths are given so that the zero character counts as text: three units become two bytes
  // for the first character, the zero byte and "x", four in all.
  EXPECT_EQ(platform::FromUtf16(std::u16string_view(u"\u570B\u0000x", 3), kCodePageGbk),
            std::string("\x87\xF8\0x", 4));
}

TEST(TextConvert, UnmappableCharacterBecomesDefaultCharacter) {
  // 国 is simplified only: code page 950 has no form of it.
  ConversionReport report;
  // The input is well formed and only the target lacks the character, so used_default_char is set
  // and invalid_input is not.
  EXPECT_EQ(ConvertText("\xB9\xFA\xD6\xD0", kCodePageGbk, kCodePageBig5, {}, &report), "?\xA4\xA4");
  EXPECT_TRUE(report.used_default_char);
  EXPECT_FALSE(report.invalid_input);

  // A character outside the BMP is two UTF-16 units and so two default characters.
  EXPECT_EQ(ConvertText(Utf8(u8"a😀b"), kCodePageUtf8, kCodePageGbk), "a??b");
  // No best-fit look-alike: é is not turned into e.
  EXPECT_EQ(platform::FromUtf16(u"caf\u00E9\u2603", kCodePageBig5), "caf??");

  // The caller's default character, a zero byte included.
  const platform::ConvertOptions zero{std::string_view("\0", 1)};
  EXPECT_EQ(ConvertText("\xB9\xFA"
                        "x",
                        kCodePageGbk, kCodePageBig5, zero),
            std::string("\0x", 2));

  // Cleared so that the flag checked next can only come from the coming call.
  report = {};
  EXPECT_EQ(ConvertText("\xD6\xD0", kCodePageGbk, kCodePageBig5, {}, &report), "\xA4\xA4");
  EXPECT_FALSE(report.used_default_char);
}

struct InvalidCase {
  const char* name;
  uint32_t code_page;
  // Rows whose input holds a zero byte must give the length, since a view made from a bare literal
  // stops at the first zero.
  std::string_view input;
  std::u8string_view utf8;  // the decoded text, U+FFFD where a sequence is invalid
};

// The rows fix how many bytes one U+FFFD stands for. In GBK, D6 before "1" is replaced alone and
// the digit is read again. In BIG5, A3 C0 has a valid trail byte but no character, so the pair
// gives one U+FFFD, while 90 after A4 is no trail byte and the two give one each. In UTF-8 a cut
// but so far valid start such as E4 B8 gives one in all, whereas ED A0 80 gives three, because A0
// may not follow ED.
const InvalidCase kInvalidCases[] = {
    {"gbk lone lead byte at the end", kCodePageGbk, "a\xD6", u8"a\uFFFD"},
    {"gbk lead byte before a digit keeps the digit", kCodePageGbk,
     "\xD6"
     "1\xD6\xD0",
     u8"\uFFFD1中"},
    {"gbk lead byte before a line end", kCodePageGbk, "\xD6\r\n", u8"\uFFFD\r\n"},
    {"gbk lead byte before DEL", kCodePageGbk, "\x81\x7F", u8"\uFFFD\x7F"},
    {"gbk byte 0xFF", kCodePageGbk,
     "\xFF"
     "b",
     u8"\uFFFDb"},
    {"big5 trail-range pair with no character", kCodePageBig5,
     "\xA3\xC0"
     "c",
     u8"\uFFFDc"},
    {"big5 lead byte before a non-trail high byte", kCodePageBig5, "\xA4\x90", u8"\uFFFD\uFFFD"},
    {"big5 lone lead byte at the end", kCodePageBig5, "\xA4\xA4\xA4", u8"中\uFFFD"},
    {"utf8 truncated sequence then ASCII", kCodePageUtf8,
     "\xE4\xB8"
     "A",
     u8"\uFFFDA"},
    {"utf8 overlong slash", kCodePageUtf8, "\xC0\xAF", u8"\uFFFD\uFFFD"},
    {"utf8 encoded surrogate", kCodePageUtf8, "\xED\xA0\x80", u8"\uFFFD\uFFFD\uFFFD"},
    {"utf8 above U+10FFFF", kCodePageUtf8, "\xF4\x90\x80\x80", u8"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"utf8 truncated at the end", kCodePageUtf8, "x\xF0\x9F\x98", u8"x\uFFFD"},
    {"utf16 lone high surrogate", kCodePageUtf16Le,
     std::string_view("\x3D\xD8"
                      "a\0",
                      4),
     u8"\uFFFDa"},
    {"utf16 lone low surrogate", kCodePageUtf16Le, std::string_view("\x00\xDE", 2), u8"\uFFFD"},
    {"utf16 odd last byte", kCodePageUtf16Le, std::string_view("a\0b", 3), u8"a\uFFFD"},
};

// The counterpart of the row with a lead byte before a digit: 41 lies in the trail range and 31
// does not, so here the pair is taken whole and nothing is replaced.
TEST(TextConvert, LeadByteWithLetterIsOneCharacter) {
  // Trail bytes 0x40-0x7E include the ASCII letters: D6 41 is one GBK character, as on Windows.
  EXPECT_EQ(ConvertText("\xD6"
                        "A",
                        kCodePageGbk, kCodePageUtf8),
            Utf8(u8"諥"));
}

TEST(TextConvert, InvalidSequencesBecomeReplacementCharacter) {
  for (const InvalidCase& c : kInvalidCases) {
    SCOPED_TRACE(c.name);
    ConversionReport report;
    EXPECT_EQ(ConvertText(c.input, c.code_page, kCodePageUtf8, {}, &report), Utf8(c.utf8));
    EXPECT_TRUE(report.invalid_input);
    // UTF-8 can hold U+FFFD itself, so no default character is needed however broken the input is.
    EXPECT_FALSE(report.used_default_char);
  }
}

// Decoding turns the lone D6 into U+FFFD, and BIG5 has no form of that either, so one bad byte
// sets both flags. The space after it is not swallowed.
TEST(TextConvert, InvalidSequenceReachesCodePageAsDefaultCharacter) {
  ConversionReport report;
  EXPECT_EQ(ConvertText("\xD6"
                        " ",
                        kCodePageGbk, kCodePageBig5, {}, &report),
            "? ");
  EXPECT_TRUE(report.invalid_input);
  EXPECT_TRUE(report.used_default_char);
  // A lone surrogate is one unit and gives one default character, unlike a full pair, which gives
  // two.
  EXPECT_EQ(platform::FromUtf16(u"x\xD800", kCodePageGbk), "x?");
  // Converting a code page to itself cleans it.
  EXPECT_EQ(ConvertText("\xD6\xD0\xD6", kCodePageGbk, kCodePageGbk), "\xD6\xD0?");
}

TEST(TextConvert, ZeroBytesAndEmptyTextsPassThrough) {
  // The length of 5 counts the zero byte between the two characters. In UTF-8 the same text takes
  // 3 + 1 + 3 = 7 bytes.
  const std::string with_zero("\xD6\xD0\0\xD6\xD0", 5);
  EXPECT_EQ(ConvertText(with_zero, kCodePageGbk, kCodePageUtf8),
            Utf8(std::u8string_view(u8"中\0中", 7)));
  // Runs all sixteen pairs, a code page to itself included: an empty text must not be reported as
  // an unsupported code page.
  for (uint32_t from : {kCodePageGbk, kCodePageBig5, kCodePageUtf8, kCodePageUtf16Le}) {
    for (uint32_t to : {kCodePageGbk, kCodePageBig5, kCodePageUtf8, kCodePageUtf16Le}) {
      ConversionReport report;
      EXPECT_EQ(ConvertText("", from, to, {}, &report), "");
      EXPECT_FALSE(report.unsupported_code_page);
    }
  }
}

TEST(TextConvert, CodePageZeroIsTheAnsiCodePage) {
  {
    // The inner scope ends this setting before the GBK one below is made, so the same call with
    // code page 0 gives BIG5 bytes first and GBK bytes afterwards.
    platform::ScopedTextSettings big5({.ansi_code_page = kCodePageBig5});
    EXPECT_EQ(platform::ResolveCodePage(platform::kCodePageAcp), kCodePageBig5);
    EXPECT_EQ(ConvertText(Utf8(u8"中"), kCodePageUtf8, platform::kCodePageAcp), "\xA4\xA4");
  }
  platform::ScopedTextSettings gbk({.ansi_code_page = kCodePageGbk});
  EXPECT_EQ(ConvertText(Utf8(u8"中"), kCodePageUtf8, platform::kCodePageAcp), "\xD6\xD0");
  EXPECT_EQ(platform::ToUtf16("\xD6\xD0", platform::kCodePageAcp), u"\u4E2D");
}

TEST(TextConvert, WesternCodePage) {
  EXPECT_EQ(ConvertText(Utf8(u8"café €"), kCodePageUtf8, platform::kCodePageWestern),
            "caf\xE9 \x80");
  // One character gives one default character, although it takes three bytes in UTF-8.
  EXPECT_EQ(ConvertText(Utf8(u8"中"), kCodePageUtf8, platform::kCodePageWestern), "?");
}

// An empty result alone could also come from an empty input, so the report is what tells the two
// apart.
TEST(TextConvert, UnsupportedCodePageGivesEmptyTextAndSaysSo) {
  EXPECT_FALSE(platform::IsSupportedCodePage(437));
  EXPECT_TRUE(platform::IsSupportedCodePage(kCodePageBig5));
  ConversionReport report;
  EXPECT_EQ(ConvertText("abc", 437, kCodePageUtf8, {}, &report), "");
  EXPECT_TRUE(report.unsupported_code_page);
  report = {};
  EXPECT_EQ(platform::ToUtf16("abc", 12345, &report), u"");
  EXPECT_TRUE(report.unsupported_code_page);
  report = {};
  EXPECT_EQ(platform::FromUtf16(u"abc", 12345, {}, &report), "");
  EXPECT_TRUE(report.unsupported_code_page);
}

// The direct form converts as ConvertText does, on texts valid and broken in the source code page,
// writing nothing beyond its size bound, for the pairs it serves; it is not ready for any other
// pair. The bound of many texts is that of their bytes together and one byte more for each. Into
// UTF-8 it writes no ASCII byte that the text does not hold.
TEST(DirectTranscoder, ConvertsAsConvertTextWhereReady) {
  // The page list below includes code page 0, which needs a known meaning here: with this setting
  // it stands for GBK.
  platform::ScopedTextSettings gbk({.ansi_code_page = kCodePageGbk});
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const uint32_t page : {kCodePageGbk, kCodePageBig5, platform::kCodePageWestern,
                              platform::kCodePageAcp}) {
    const platform::DirectTranscoder toUtf8(page, kCodePageUtf8);
    const platform::DirectTranscoder fromUtf8(kCodePageUtf8, page);
    ASSERT_TRUE(toUtf8.Ready() && fromUtf8.Ready()) << page;
    // GBK and BIG5 characters take ASCII bytes as their second ones.
    EXPECT_TRUE(toUtf8.KeepsAscii()) << page;
    // Out of UTF-8 a default character may be written, and its "?" need not occur in the input.
    EXPECT_FALSE(fromUtf8.KeepsAscii()) << page;
    for (int round = 0; round < 200; ++round) {
      std::string text(random() % 40, '\0');
      // About a third of the bytes are forced into ASCII and the rest may take any value, which
      // mixes whole pairs, broken pairs and plain letters.
      for (char& c : text) c = static_cast<char>(random() % 3 == 0 ? random() % 128 : random());
      // Random bytes, then their UTF-8 form and that form cut anywhere (broken UTF-8).
      const std::string utf8 = ConvertText(text, page, kCodePageUtf8);
      // The "+ 1" lets the cut keep the whole text and avoids a remainder by zero when it is
      // empty. The two bytes added at the end are a character without its last byte.
      const std::string cut = utf8.substr(0, random() % (utf8.size() + 1)) + "\xE4\xB8";
      // A character beyond the Basic Multilingual Plane: two default characters.
      const std::string wide = utf8 + "\xF0\x9F\x98\x80";
      const std::pair<const platform::DirectTranscoder*, std::string> cases[] = {
          {&toUtf8, text}, {&fromUtf8, utf8}, {&fromUtf8, cut}, {&fromUtf8, text},
          {&fromUtf8, wide}};
      for (const auto& [transcoder, input] : cases) {
        constexpr size_t kGuard = 8;
        const size_t room = transcoder->MaxSize(input.size());
        // The buffer is longer than the promised bound by eight marked bytes, so a write just past
        // the bound changes a mark instead of memory outside the string.
        std::string out(room + kGuard, '\x5A');
        const char* end = transcoder->Convert(input, out.data());
        ASSERT_LE(end - out.data(), static_cast<std::ptrdiff_t>(room));
        // Must come before the resize below, which drops the marked bytes.
        ASSERT_EQ(out.substr(room), std::string(kGuard, '\x5A')) << page;
        out.resize(static_cast<size_t>(end - out.data()));
        const bool utf8Target = transcoder == &toUtf8;
        ASSERT_EQ(out, ConvertText(input, utf8Target ? page : kCodePageUtf8,
                                   utf8Target ? kCodePageUtf8 : page))
            << page;
        // Checks the promise byte by byte: an output byte below 0x80 must occur somewhere in the
        // input.
        if (transcoder->KeepsAscii()) {
          for (const char c : out) {
            ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x80 ||
                        input.find(c) != std::string::npos)
                << page;
          }
        }
      }
    }
    for (const platform::DirectTranscoder* transcoder : {&toUtf8, &fromUtf8}) {
      // The pair 0 and 0 asks for 2 * MaxSize(0) <= MaxSize(0) + 1, so the bound of an empty text
      // may be 1 at most.
      for (const auto& [a, b] : {std::pair<size_t, size_t>{0, 0}, {1, 0}, {3, 5}, {100, 1}}) {
        EXPECT_LE(transcoder->MaxSize(a) + transcoder->MaxSize(b), transcoder->MaxSize(a + b) + 1)
            << page;
      }
    }
  }
  // One pair for each reason to refuse: no UTF-8 end, UTF-8 at both ends, UTF-16 as the target,
  // and an unsupported code page.
  for (const auto& [from, to] : {std::pair{kCodePageGbk, kCodePageBig5},
                                 std::pair{kCodePageUtf8, kCodePageUtf8},
                                 std::pair{kCodePageGbk, kCodePageUtf16Le},
                                 std::pair{437u, kCodePageUtf8}}) {
    EXPECT_FALSE(platform::DirectTranscoder(from, to).Ready()) << from << " " << to;
  }
  EXPECT_FALSE(platform::DirectTranscoder().Ready());
}

}  // namespace
