// Host text checks on GBK and BIG5 input: the legality rules, the host length, the packet walk,
// the error entry of a refused text (which must never carry the field's value) and the UTF-16
// containment test.
#include "framework/text/host_text_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "framework/text/error_log_seam.h"

namespace {

const std::string kGbZhongWen = "\xD6\xD0\xCE\xC4";   // 中文 (code page 936)
const std::string kBig5YinHang = "\xBB\xC8\xA6\xE6";  // 銀行 (code page 950)

// Captures the error entries for one test and puts the previous writer back.
class CapturedErrorLog {
 public:
  CapturedErrorLog()
      : previous_(SetErrorLogWriter([this](const std::string& text, const std::string& tag) {
          entries_.emplace_back(text, tag);
        })) {}
  ~CapturedErrorLog() { SetErrorLogWriter(std::move(previous_)); }
  CapturedErrorLog(const CapturedErrorLog&) = delete;
  CapturedErrorLog& operator=(const CapturedErrorLog&) = delete;

  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  ErrorLogWriter previous_;
};

std::string Found() { return platform::Cp936(u8"发现非法字符:"); }

TEST(HostTextChecksTest, DoubleBytePairs) {
  struct Case {
    unsigned char first, second;
    bool gbk, big5;
  };
  const Case cases[] = {
      {0x81, 0x40, true, false},  {0xFE, 0xFE, true, false},  {0x80, 0x40, false, false},
      {0xFF, 0x40, false, false}, {0x81, 0x7F, false, false}, {0x81, 0x3F, false, false},
      {0x81, 0x80, true, false},  {0x81, 0xFF, false, false}, {0xA1, 0x40, true, true},
      {0xF9, 0xFE, true, true},   {0xFA, 0xA1, true, false},  {0xA1, 0x80, true, false},
      {0xA1, 0xA0, true, false},  {0xA0, 0xA1, true, false},  {0xBB, 0xC8, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsGBKChar(c.first, c.second), c.gbk) << int(c.first) << " " << int(c.second);
    EXPECT_EQ(IsBig5Char(c.first, c.second), c.big5) << int(c.first) << " " << int(c.second);
  }
}

TEST(HostTextChecksTest, LegalTextAndFirstIllegalPosition) {
  struct Case {
    std::string text;
    int illegalAt;
  };
  const Case cases[] = {
      {"", -1},
      {"plain ASCII ~!", -1},
      {"tab\tff\fcr\rlf\n", -1},
      {kGbZhongWen, -1},
      {kBig5YinHang, -1},  // BIG5 pairs are GBK pairs too
      {"a" + kGbZhongWen + "b", -1},
      {"abc\x7F", 3},  // DEL
      {"a\x01", 1},
      {std::string("a\0b", 3), 1},
      {"\x0B", 0},    // vertical tab
      {"ab\xD6", 2},  // a text ending in a lead byte
      {kGbZhongWen + "\xD6", 4},
      {"\x80\x40", 0},  // 0x80 leads nothing
      {"\xFF\xA1", 0},
      {"\xD6\x7F", 0},      // trail byte out of range: the lead is illegal
      {"\xD6\xD0\x01", 2},  // the pair is skipped whole
      {"\xD6\x41", -1},     // a lead byte before a letter forms one pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetIllegalCharPos(c.text), c.illegalAt) << c.text;
    EXPECT_EQ(IsLegalText(c.text), c.illegalAt < 0) << c.text;
  }
}

TEST(HostTextChecksTest, HostLengthAddsTwoPerRunOfDoubleByteCharacters) {
  const std::string gbA = "\xB0\xA1";  // 啊
  struct Case {
    std::string text;
    int length;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"a" + kGbZhongWen, 7},
      {gbA + " " + gbA, 9},
      {kGbZhongWen + kGbZhongWen, 10},
      {kBig5YinHang, 6},
      {"x" + kBig5YinHang + "y" + kBig5YinHang, 14},
      {"\xD6", 1},      // a lone lead byte is one byte
      {"\xD6\x41", 4},  // read pairwise: lead and letter form a pair
      {"\x80\x80", 2},  // no pair
  };
  for (const Case& c : cases) EXPECT_EQ(GetHostLength(c.text), c.length) << c.text;
}

TEST(HostTextChecksTest, FindIllegalValueWalksSectionsRecordsAndFieldsInOrder) {
  QVIniPlus packet;
  packet.PutField("B", "AAA", "b-first\x01", 0);
  packet.PutField("A", "ZZZ", "a-rec0", 0);
  packet.PutField("A", "YYY", "a1-y\x02", 1);
  packet.PutField("A", "XXX", "a1-x\x03", 1);
  EXPECT_EQ(FindIllegalValue(packet), "a1-x\x03");

  QVIniPlus legal;
  legal.PutField("INFO", "FUNNAM", kGbZhongWen, 0);
  legal.PutField("INFO", "LGNNAM", kBig5YinHang, 0);
  EXPECT_EQ(FindIllegalValue(legal), "");
  EXPECT_EQ(FindIllegalValue(QVIniPlus()), "");
}

TEST(HostTextChecksTest, CheckIllegalCharNamesTheFieldWithoutItsValue) {
  struct Case {
    std::string text;
    std::string entry;  // after the found-text prefix
  };
  const Case cases[] = {
      {"AAA=one ;BBB=t\x01wo ;CCC=three", "field BBB, offset 1, byte 0x01"},
      {"AAA=\x7Fone ;BBB=two ;CCC=three", "field AAA, offset 0, byte 0x7F"},
      {"AAA=one ;BBB=two ;CCC=thre\xD6", "field CCC, offset 4, byte 0xD6"},
      {"[NTQACINFX]\r\nACCNBR=12\x1B"
       "3 ;\r\n",
       "field ACCNBR, offset 2, byte 0x1B"},
      {"[NT\x01X]\r\nA=1", "field ?, offset 3, byte 0x01"},  // no "=" in the field
      {"A\x02"
       "B=1 ;C=2",
       "field ?, offset 1, byte 0x02"},  // the byte lies before the "="
      {"pass word=x\x01", "field ?, offset 11, byte 0x01"},
      {"NAME=" + kBig5YinHang + "\x01 ;B=" + kGbZhongWen,
       "field NAME, offset 4, byte 0x01"},  // not a field name
  };
  for (const Case& c : cases) {
    CapturedErrorLog log;
    EXPECT_TRUE(CheckIllegalChar(c.text, true, "QVCom::Comm")) << c.text;
    ASSERT_EQ(log.Entries().size(), 1u) << c.text;
    EXPECT_EQ(log.Entries()[0].first, Found() + c.entry);
    EXPECT_EQ(log.Entries()[0].second, "QVCom::Comm");
  }
}

TEST(HostTextChecksTest, RefusedPasswordLeavesNoTraceOfItsValueInTheLog) {
  const std::string secret = "Zq9sKp7w";
  const std::string text =
      "LGNNAM=alice ;PASSWD=" + secret.substr(0, 4) + "\x01" + secret.substr(4) + " ;FUNNAM=Login";
  CapturedErrorLog log;
  EXPECT_TRUE(CheckIllegalChar(text, true, ""));
  ASSERT_EQ(log.Entries().size(), 1u);
  const std::string& entry = log.Entries()[0].first;
  EXPECT_EQ(entry, Found() + "field PASSWD, offset 4, byte 0x01");
  EXPECT_EQ(log.Entries()[0].second, "");
  for (size_t i = 0; i + 2 <= secret.size(); ++i) {
    EXPECT_EQ(entry.find(secret.substr(i, 2)), std::string::npos) << secret.substr(i, 2);
  }
}

TEST(HostTextChecksTest, CheckIllegalCharWritesOnlyWhenAskedAndWhenIllegal) {
  CapturedErrorLog log;
  EXPECT_FALSE(CheckIllegalChar("A=" + kGbZhongWen + " ;B=\t", true, "ctx"));
  EXPECT_TRUE(CheckIllegalChar("A=\x01", false, "ctx"));
  EXPECT_TRUE(log.Entries().empty());
}

TEST(HostTextChecksTest, ContainsTextNeverMatchesInsideACharacter) {
  EXPECT_TRUE(ContainsText("abc", ""));
  EXPECT_TRUE(ContainsText("", ""));
  EXPECT_FALSE(ContainsText("", "a"));
  EXPECT_TRUE(ContainsText("x" + kGbZhongWen + "y", "\xCE\xC4"));  // 文
  EXPECT_FALSE(ContainsText(kGbZhongWen, "\xD0\xCE"));             // the halves of 中 and 文
  EXPECT_FALSE(ContainsText("ABC", "abc"));                        // case-sensitive
  {
    platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
    EXPECT_TRUE(ContainsText("a" + kBig5YinHang, "\xA6\xE6"));  // 行
    EXPECT_FALSE(ContainsText(kBig5YinHang, "\xC8\xA6"));
  }
}

}  // namespace
