/*
 * Cuts a decimal number text into sign, integer and fraction and pads the last two to the field's
 * width. It works on characters throughout, so no digit is lost to binary rounding. The other
 * conversions are handed on to qv::text.
 */
#include "framework/text/number_picture.h"

#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "framework/types/text_ops.h"

std::string FormatNumberByPicture(const std::string& number, const std::string& picture) {
  std::string text = StrUtil::Trim(number);
  std::string sign;
  if (!text.empty() && text.front() == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  // Leading zeros go before the integer part is measured; "0.5" becomes ".5", whose empty integer
  // part is padded again below.
  text = StrUtil::CutStartChar(text, '0');

  const size_t letter = picture.find('D');
  const int total = StrUtil::ToInt(picture.substr(0, letter));
  const int decimals =
      letter == std::string::npos ? total : StrUtil::ToInt(picture.substr(letter + 1));
  // Only zeros or nothing remained, so the sign is dropped as well.
  if (text.empty()) return std::string(total > 0 ? static_cast<size_t>(total) : 0, '0');

  const size_t percent = text.find('%');
  if (percent != std::string::npos) text.resize(percent);
  const size_t point = text.find('.');
  const std::string integer = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);

  // The sign uses up an integer digit: "-12.3" with "6D2" leaves 6 - 2 - 1 = 3, giving "-" "012"
  // "30".
  const int width = total - decimals - static_cast<int>(sign.size());
  if (width < 0 || static_cast<int>(integer.size()) > width) {
    throw TException(number + " does not fit the picture " + picture);
  }
  return sign + StrUtil::FillChar(integer, width, '0', false) +
         StrUtil::FillChar(fraction, decimals, '0', true);
}

double TextToDouble(const std::string& text) { return qv::text::TextToDouble(text); }

int TextToInt(const std::string& text) { return qv::text::TextToInt32(text); }

std::string IntToString(int value) { return qv::text::Int32ToText(value); }
