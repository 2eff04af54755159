/*
 * Checks the texts GetMsg returns for an id and a language. One test walks a table of cases, among
 * them ids that come back unchanged for want of a text, and the other reads a message while the
 * system's code page is a different one. Neither needs an installation or a database.
 */
#include "framework/resources/msg_pool.h"

#include <gtest/gtest.h>

#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"

namespace {

using platform::Cp936;
using platform::Cp950;

struct PoolCase {
  const char* id;
  int language;
  std::string expected;
};

TEST(MsgPoolTest, TextsByLanguage) {
  const PoolCase cases[] = {
      {"ed12", ltAnsi,
       "Amount format error! Only digits are allowed, 13 digits for the integer part, and 2 "
       "digits for the fraction part"},
      {"ed12", ltGB, Cp936(u8"金额格式错误！只允许数字，整数部分最多13位，小数部分两位")},
      {"ed12", ltBIG5, Cp950(u8"金額格式錯誤！只允許數字，整數部分最多13位，小數部分兩位")},
      {"ed17", ltBIG5, Cp950(u8"利率格式錯誤﹗只允許數字，整數部分最多4位，小數部分7位")},
      {"red03", ltBIG5, "TQVRichEdit:: invalid font size"},  // no traditional text: English
      {"lv01", ltGB, Cp936(u8"GetListItemAt的行参数x越界")},
      {"lv02", ltGB, Cp936(u8"GetListItemAt的列参数y越界")},
      {"ed01", ltAnsi, " shall not be empty"},
      {"ed19", ltAnsi, "too many characters, please remove as many as: "},
      {"lv04", ltAnsi, "Save List to File  Ctrl-S"},
      {"ed09", ltAnsi, "Illegal characters in name! ~`!@#$%^&*()|{}[]:;\"'<>,/? are not allowed"},
      {"SDK0001", ltGB, "SDK0001"},
      {"noempty", 3, "noempty"},
      {"", ltAnsi, ""},
  };
  // The trace carries the id and the language, because one id occurs in several cases and a failed
  // comparison alone would not tell them apart.
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.language));
    EXPECT_EQ(GetMsg(c.id, c.language), c.expected);
  }
}

TEST(MsgPoolTest, StoredBytesWhateverTheCodePage) {
  // The system is set to 950 while a 936 text is read: bytes converted to the system's code page
  // would fail the first comparison.
  platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
  EXPECT_EQ(GetMsg("cm02", ltGB), Cp936(u8"笔数"));
  EXPECT_EQ(GetMsg("cm02", ltBIG5), Cp950(u8"筆數"));
}

}  // namespace
