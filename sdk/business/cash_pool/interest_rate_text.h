// The host form of an interest rate: eleven digits, four before the point and seven after it,
// without the point ("3.25" -> "00032500000").
#pragma once

#include <string>

// The rate read as a number (unreadable text reads as 0), printed with at most seven decimals,
// rounded, without trailing zeros and without an integer part of 0 ("0.5" -> ".5", "3.250" ->
// "3.25", "0" -> ""), "." as the point whatever the locale.
std::string PrintRate(const std::string& rate);

// PrintRate, then INRTToAs400: the integer part filled with "0" on the left to four characters,
// the decimals with "0" on the right to seven. A leading "-" stays among the four integer
// characters ("-1.5" -> "00-15000000"). Raises the TException of INRTToAs400 when the integer
// part has more than four digits, which the rate check rules out.
std::string HostRateText(const std::string& rate);
