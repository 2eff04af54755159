// Signed zoned decimals of the host's records (type F): digits without a point, the sign
// overpunched on the last digit ("}" is 0 negative, "J" to "R" are 1 to 9 negative), and the
// number of decimals taken from the field's definition. "01234}" with 2 decimals is -123.40,
// "012345" is 123.45, "00000J" is -0.01.
#pragma once

#include <string>

namespace qvcom {

// value: the field's text, trimmed; the empty text stays empty. TException
// "返回的F类型数据有误" (malformed F value) when the value has fewer characters than decimals.
std::string ReadZonedDecimal(const std::string& value, int decimals);

}  // namespace qvcom
