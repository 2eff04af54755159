/*
 * Serves fixed Chinese words as ready-made byte strings in two code pages. The UTF-8 literals are
 * converted once into a table, and the lookups by row or digit go through that one table and
 * return references into it. Callers address entries by number, so the order of the literals is
 * part of the interface.
 */
#include "framework/text/word_pairs.h"

#include <array>
#include <string_view>

#include "qvplatform/literal_text.h"
#include "framework/types/system_helpers.h"

namespace {

// A word whose traditional form is written with the same characters.
WordPair Same(std::u8string_view word) { return {platform::Cp936(word), platform::Cp950(word)}; }

WordPair Pair(std::u8string_view simplified, std::u8string_view traditional) {
  return {platform::Cp936(simplified), platform::Cp950(traditional)};
}

using WordTable = std::array<WordPair, kWordPairCount>;

// The entries must stand in the order of WordRow. An entry put in or moved shifts the rows behind
// it, and the compiler does not notice as long as the count fits.
WordTable BuildTable() {
  return WordTable{{
      Same(u8"省"),
      Same(u8"市"),
      Pair(u8"自治区", u8"自治區"),
      Pair(u8"县", u8"縣"),
      Same(u8"州"),
      Same(u8"盟"),
      Pair(u8"地区", u8"地區"),
      Same(u8"口岸"),
      Pair(u8"林区", u8"林區"),
      Same(u8"零"),
      Same(u8"壹"),
      Same(u8"一"),
      Pair(u8"贰", u8"貳"),
      Same(u8"二"),
      Pair(u8"叁", u8"參"),
      Same(u8"三"),
      Same(u8"肆"),
      Same(u8"四"),
      Same(u8"伍"),
      Same(u8"五"),
      Pair(u8"陆", u8"陸"),
      Same(u8"六"),
      Same(u8"柒"),
      Same(u8"七"),
      Same(u8"捌"),
      Same(u8"八"),
      Same(u8"玖"),
      Same(u8"九"),
      Same(u8"拾"),
      Same(u8"十"),
      Same(u8"佰"),
      Same(u8"百"),
      Same(u8"仟"),
      Same(u8"千"),
      Pair(u8"万", u8"萬"),
      Pair(u8"亿", u8"億"),
      Pair(u8"万零", u8"萬零"),
      Pair(u8"亿零", u8"億零"),
      Same(u8"整"),
      Same(u8"元"),
      Same(u8"角"),
      Same(u8"分"),
      Pair(u8"欧元", u8"歐元"),
      Pair(u8"镑", u8"鎊"),
      Same(u8"便士"),
      Same(u8"克郎"),
      Pair(u8"欧尔", u8"歐爾"),
      Same(u8"法郎"),
      Same(u8"年"),
      Same(u8"月"),
      Same(u8"日"),
      Pair(u8"时", u8"時"),
      Same(u8"分"),
      Same(u8"秒"),
      Pair(u8"个月", u8"個月"),
  }};
}

const WordTable& Table() {
  static const WordTable table = BuildTable();
  return table;
}

}  // namespace

// A negative row turns into a huge size_t, so at() throws std::out_of_range for it just as for a
// row of 55 or more.
const WordPair& WordPairAt(int row) { return Table().at(static_cast<size_t>(row)); }

const std::string& Word(int row) {
  const WordPair& pair = WordPairAt(row);
  return IsSystemBig5() ? pair.traditional : pair.simplified;
}

const std::string& DigitWord(int digit, bool capital) {
  // Capital and plain words alternate from row 10: plain 3 is 10 + 2 * 2 + 1 = 15, 三. A digit of 0
  // still hits a valid row (8 or 9), so at() does not catch it.
  return Word(kWordFirstDigit + 2 * (digit - 1) + (capital ? 0 : 1));
}

const WordPair& CitySuffixTaiwan() {
  static const WordPair pair = Pair(u8"台湾", u8"台灣");
  return pair;
}

const WordPair& CitySuffixUnit() {
  static const WordPair pair = Pair(u8"单位", u8"單位");
  return pair;
}
