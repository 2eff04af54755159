/*
 * Replaces a text byte by byte, digits through one table and other accepted signs by their shared
 * index in two parallel alphabets, and raises at the first byte that neither covers.
 */
#include "base/scramble_password.h"

#include <cstring>

#include "framework/types/t_exception.h"

namespace base {
namespace {

constexpr char kDigitTable[] = "7305168294";
// The 26 capital letters, the 26 small letters, then the 32 ASCII punctuation signs.
constexpr char kSourceAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
// The same 84 signs in another order.
constexpr char kTargetAlphabet[] =
    "cbLpFhv'WeJYT>%mU+y<qX-|`[]rf#d}KQ*SZD;g$i/\"M&w={V^.uzl!jAI,nxRE@?NHBGOoasCP_(\\):~tk";

// The sizes include the closing zero byte; a shorter target alphabet would let an index run past
// its end.
static_assert(sizeof(kDigitTable) == 11);
static_assert(sizeof(kSourceAlphabet) == 85);
static_assert(sizeof(kTargetAlphabet) == 85);

}  // namespace

std::string ScramblePassword(std::string text) {
  std::string result;
  result.reserve(text.size());
  for (const char ch : text) {
    if (ch >= '0' && ch <= '9') {
      result += kDigitTable[ch - '0'];
      continue;
    }
    // strchr would find the closing zero byte for '\0', so that byte is excluded first.
    const char* found = ch == '\0' ? nullptr : std::strchr(kSourceAlphabet, ch);
    if (found == nullptr) throw TException("QVSM677");
    result += kTargetAlphabet[found - kSourceAlphabet];
  }
  return result;
}

}  // namespace base
