// Field validators: whether a field value has the form a bank field needs (date, time, amount,
// account number, telephone number, e-mail address, province or city name) and a few
// character-class tests. Every routine is a byte test over 8-bit text in the active ANSI code
// page: a byte of 0x80 or above is never a digit or a letter, and blanks are never trimmed. None
// raises; all are re-entrant.
//
// Two builds exist. The global functions are the framework's build; they include the routines
// the store library's build adds (same behaviour). The three routines whose behaviour differs in
// the store library's build are in namespace gdm_build under the same names.
#pragma once

#include <string>

int Min(int a, int b);

// Every byte 0-9 (true for the empty text).
bool IsAllDigit(const std::string& text);
// Every byte 0-9, A-Z or a-z (true for the empty text).
bool IsAlphanumeric(const std::string& text);
// Every byte 0x21-0x7E (true for the empty text).
bool IsAllChar(const std::string& text);
// Every byte 0-9, A-Z, a-z, "(", ")" or "-" (true for the empty text).
bool IsCertNo(const std::string& text);
// 2 to 35 bytes, each 0-9, A-Z, a-z, "(", ")" or "-".
bool IsAccount(const std::string& text);
// More than 7 bytes, all digits.
bool IsTelphone(const std::string& text);
// Exactly 11 digits beginning with "13".
bool IsMobil(const std::string& text);
// Holds "@", its first "@" is not the last byte, and at most 35 bytes.
bool IsEmail(const std::string& text);
// None of ~ ` ! @ # $ % ^ & * ( ) | \ { } [ ] : ; " ' < > , / ? occurs.
bool IsName(const std::string& text);
// All bytes equal, or a run rising or falling by one per byte (bytes taken as signed values);
// texts of 0 or 1 byte are simple.
bool IsSimplePasswd(const std::string& text);
// min <= length <= max, as signed numbers.
bool CheckLength(const std::string& text, int min, int max);
// Four bytes: the sum of all bytes (0-255 each) modulo 2^32, most significant byte first.
std::string CheckSum(const std::string& text);

// 1 <= year <= 9999, 1 <= month <= 12, 1 <= day <= days of that month (Gregorian leap years).
bool IsDateA(int year, int month, int day);
// yyyymmdd: exactly 8 digits forming a valid date.
bool IsDate(const std::string& text);
// hhmmss: exactly 6 digits, hours 0-23, minutes and seconds 0-59.
bool IsTime(const std::string& text);
// An amount text: optional "+" or "-", 1 to 13 integer digits, optionally "." and at most 2
// decimals ("5." passes, ".5" does not).
bool IsCurrency(const std::string& text);
// At most 20 bytes; the first occurrence of one of the suffixes 省, 市, 自治区 (code page 936
// forms, then the code page 950 forms) ends the text.
bool IsProvince(const std::string& text);
// 1 to 21 bytes ending in one of the city suffixes 市, 县, 州, 盟, 地区, 口岸, 林区, 台湾, 单位
// (code page 936 or 950 forms); the suffix must begin on a character boundary, so that the trail
// byte of another character never counts as part of it.
bool IsCity(const std::string& text);

namespace gdm_build {

// 11 to 35 bytes, each 0-9, A-Z or a-z.
bool IsAccount(const std::string& text);
// 6 to 22 bytes, each 0-9, blank, "(", ")" or "-".
bool IsTelphone(const std::string& text);
// At most 20 bytes; as IsProvince with the suffixes 市, 县, 州, 盟, 地区, 口岸, 林区 (936 forms,
// then 950 forms).
bool IsCity(const std::string& text);

}  // namespace gdm_build
