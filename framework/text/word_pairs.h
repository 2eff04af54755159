// The word-pair table of the amount, date and name routines: 55 Chinese words, each held as its
// simplified form in code page 936 and its traditional form in code page 950, plus the two city
// suffixes kept beside the table. The validators take both forms of a suffix; the routines that
// write words take the form of the active code page (the traditional one when it is 950).
//
// The table is built once, on first use, from the UTF-8 literals of its source (thread-safe
// initialisation) and never changed; the references returned live as long as the process.
#pragma once

#include <string>

struct WordPair {
  std::string simplified;   // code page 936 bytes
  std::string traditional;  // code page 950 bytes
};

// Rows of the table, as the routines name them.
enum WordRow : int {
  kWordProvince = 0,       // 省
  kWordMunicipality = 1,   // 市
  kWordAutonomous = 2,     // 自治区 / 自治區
  kWordCounty = 3,         // 县 / 縣
  kWordPrefecture = 4,     // 州
  kWordLeague = 5,         // 盟
  kWordDistrict = 6,       // 地区 / 地區
  kWordPort = 7,           // 口岸
  kWordForestDistrict = 8, // 林区 / 林區
  kWordZero = 9,           // 零
  kWordFirstDigit = 10,    // 壹 (capital 1); capital d is row 8 + 2d, plain d row 9 + 2d
  kWordTenCapital = 28,    // 拾
  kWordTenPlain = 29,      // 十
  kWordHundredCapital = 30,
  kWordHundredPlain = 31,
  kWordThousandCapital = 32,
  kWordThousandPlain = 33,
  kWordTenThousand = 34,   // 万 / 萬
  kWordHundredMillion = 35,// 亿 / 億
  kWordTenThousandZero = 36,
  kWordHundredMillionZero = 37,
  kWordWhole = 38,         // 整
  kWordYuan = 39,
  kWordJiao = 40,
  kWordFen = 41,
  kWordEuro = 42,
  kWordPound = 43,
  kWordPence = 44,
  kWordKrona = 45,
  kWordOre = 46,
  kWordFranc = 47,
  kWordYear = 48,
  kWordMonth = 49,
  kWordDay = 50,
  kWordHour = 51,
  kWordMinute = 52,
  kWordSecond = 53,
  kWordMonths = 54,        // 个月 / 個月
};

inline constexpr int kWordPairCount = 55;

// The pair of a row; row must lie in 0..54.
const WordPair& WordPairAt(int row);
// The row's word in the form of the active ANSI code page.
const std::string& Word(int row);
// The capital (壹..玖) or plain (一..九) word of a digit 1 to 9, in the active code page's form.
const std::string& DigitWord(int digit, bool capital);

// The city suffixes kept beside the table: 台湾 / 台灣 and 单位 / 單位.
const WordPair& CitySuffixTaiwan();
const WordPair& CitySuffixUnit();
