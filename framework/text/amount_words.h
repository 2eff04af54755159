// Numbers, amounts and dates in words: amounts in Chinese capital numerals with their currency
// units (壹仟贰佰元整), integers in plain numerals (一千二百), dates in capital numerals, and
// amounts in English words (ONE THOUSAND TWO HUNDRED AND 50/100 ONLY).
//
// The Chinese words come from the word-pair table (word_pairs.h) in the form of the active code
// page: traditional under code page 950, simplified otherwise. A run of zeros between two
// written digits is read as one 零, also across a ten-thousands group that is all zero
// (100001000 gives 壹亿零壹仟). No routine raises; all are re-entrant.
#pragma once

#include <string>

// The word of one digit: "0" gives 零, "1" to "9" the capital (壹..玖) or plain (一..九) digit;
// any other character the empty text.
std::string Change_to_Ucase(char ch, bool capital);
// The integer in plain numerals: 0 -> 零, 10 -> 一十, 105 -> 一百零五, 100000 -> 一十万. A negative
// value is written as 负 (負 under code page 950) followed by the words of its absolute value.
std::string IntToUpcase(const int& value);
// A host amount (amount_text.h; a shorter text is filled with "0" on the left, only the first 15
// characters count) in capital numerals with the units of the two-digit currency code: "10" or
// "" 元角分; "35" 欧元 and 分; "43" 镑 and 便士; "65" 元 only; "85", "88" 克郎 and 欧尔; "87" 法郎
// and 分; any other 元 and 分. A currency without a tenths unit reads its decimals as a number
// of hundredths (0.45 pounds: 肆拾伍便士). The sign is not written. An amount of which nothing
// would be written (zero) gives 零, the major unit and 整.
std::string As400ToUpcase(const std::string& hostAmount, const std::string& currencyCode);
// As400ToUpcase(CurrencyToAs400(amount), currencyCode); the empty text when the amount does not
// fit the host form.
std::string StrToUpcase(const std::string& amount, const std::string& currencyCode);
// A yyyymmdd date in capitals: 20240131 -> 贰零贰肆年壹月叁拾壹日; a text that is not a valid
// date is returned unchanged.
std::string DateToUpcase(const std::string& date);
// An amount text (IsCurrency) in English words: 1234.56 -> ONE THOUSAND TWO HUNDRED THIRTY FOUR
// AND 56/100 ONLY, 0.05 -> 5/100 ONLY; a negative amount begins with MINUS. The empty text for
// an empty or invalid amount and for zero.
std::string StrToEngUpcase(const std::string& amount);
