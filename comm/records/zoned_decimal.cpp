/*
 * Turns a zoned decimal into plain signed text by reading the sign from the last byte, restoring
 * that byte to a digit and inserting the point.
 */
#include "comm/records/zoned_decimal.h"

#include <cstdint>

#include "framework/text/amount_text.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

// "返回的F类型数据有误" in code page 936.
constexpr char kMalformedValue[] =
    "\xB7\xB5\xBB\xD8\xB5\xC4"
    "F\xC0\xE0\xD0\xCD\xCA\xFD\xBE\xDD\xD3\xD0\xCE\xF3";

bool IsNegativeSign(char last) {
  // Unsigned comparison keeps bytes from 0x80 up out of the negative range.
  const auto byte = static_cast<uint8_t>(last);
  return byte >= 'J' && byte <= 0x7F;
}

}  // namespace

std::string ReadZonedDecimal(const std::string& value, int decimals) {
  if (value.empty()) return value;
  std::string digits = value;
  // The sign must be read before the next line overwrites it.
  const bool negative = IsNegativeSign(digits.back());
  digits.back() = RestoreOverpunch(digits.back());
  const int integerCount = static_cast<int>(digits.size()) - decimals;
  if (integerCount < 0) throw TException(kMalformedValue);
  std::string integer = StrUtil::CutStartChar(digits.substr(0, integerCount), '0');
  // "00000J" with 2 decimals has the integer part "0000", which is stripped to nothing and becomes
  // "0", giving "-0.01".
  if (integer.empty()) integer = "0";
  std::string result = (negative ? "-" : "") + integer;
  if (decimals > 0) result += "." + digits.substr(integerCount);
  return result;
}

}  // namespace qvcom
