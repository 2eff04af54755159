/*
 * Tests field values byte by byte and answers yes or no, apart from the small helpers Min and
 * CheckSum. Most character tests go through AllBytes, with a length check beside it where a field
 * has limits. Date and time tests first prove that the text is digits of the right length and only
 * then convert its parts. Province and city tests compare the end of the text with suffix lists
 * that are built on first use and shared by later calls. The global IsCity and the one in
 * gdm_build match suffixes by different rules, so a change to one does not carry over to the
 * other.
 */
#include "framework/text/validators.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "qvplatform/ascii.h"
#include "framework/text/word_pairs.h"
#include "framework/types/str_util.h"

namespace {

// An empty text passes because no byte fails, so a caller that needs content must check the length
// itself.
bool AllBytes(const std::string& text, const std::function<bool(char)>& accepts) {
  for (const char ch : text) {
    if (!accepts(ch)) return false;
  }
  return true;
}

bool IsCertNoByte(char ch) {
  return platform::IsAsciiAlnum(ch) || ch == '(' || ch == ')' || ch == '-';
}

bool IsLengthIn(const std::string& text, size_t min, size_t max) {
  return text.size() >= min && text.size() <= max;
}

// Whether the first occurrence of suffix begins exactly suffix-length bytes before the end.
bool FirstOccurrenceEnds(const std::string& text, const std::string& suffix) {
  // Only the first occurrence counts: with the suffix "AB", "CAB" passes, but "ABCAB" is refused
  // because the match at 0 ends at 2, not 5.
  const size_t found = text.find(suffix);
  return found != std::string::npos && found + suffix.size() == text.size();
}

// Whether pos is the start of a character: walking from the start, a byte of 0x80 or above
// begins a two-byte character.
bool IsCharacterBoundary(const std::string& text, size_t pos) {
  // A step of 2 jumps over a position inside a character: for the bytes 41 B0 A1 and pos 2, the
  // walk goes 0, 1, 3 and misses 2. The position must not exceed the text's length.
  size_t at = 0;
  while (at < pos) at += platform::IsHighByte(text[at]) ? 2 : 1;
  return at == pos;
}

bool EndsWithWholeCharacters(const std::string& text, const std::string& suffix) {
  // The length test must come before the subtraction below, which would wrap around for a text
  // shorter than the suffix.
  if (suffix.empty() || text.size() < suffix.size()) return false;
  const size_t start = text.size() - suffix.size();
  return text.compare(start, suffix.size(), suffix) == 0 && IsCharacterBoundary(text, start);
}

// The suffixes in the order tested: every code page 936 form, then every code page 950 form.
std::vector<std::string> BothForms(const std::vector<WordPair>& pairs) {
  std::vector<std::string> forms;
  for (const WordPair& pair : pairs) forms.push_back(pair.simplified);
  for (const WordPair& pair : pairs) forms.push_back(pair.traditional);
  return forms;
}

const std::vector<std::string>& ProvinceSuffixes() {
  // Built once, on the first call; the language makes this initialization safe when several
  // threads arrive together.
  static const std::vector<std::string> suffixes = BothForms(
      {WordPairAt(kWordProvince), WordPairAt(kWordMunicipality), WordPairAt(kWordAutonomous)});
  return suffixes;
}

std::vector<WordPair> StoreCityPairs() {
  // Both city lists start from these pairs, so an entry added here changes the global IsCity and
  // the one in gdm_build.
  return {WordPairAt(kWordMunicipality),  WordPairAt(kWordCounty),   WordPairAt(kWordPrefecture),
          WordPairAt(kWordLeague),        WordPairAt(kWordDistrict), WordPairAt(kWordPort),
          WordPairAt(kWordForestDistrict)};
}

const std::vector<std::string>& FrameworkCitySuffixes() {
  static const std::vector<std::string> suffixes = [] {
    std::vector<WordPair> pairs = StoreCityPairs();
    pairs.push_back(CitySuffixTaiwan());
    pairs.push_back(CitySuffixUnit());
    return BothForms(pairs);
  }();
  return suffixes;
}

const std::vector<std::string>& StoreCitySuffixes() {
  static const std::vector<std::string> suffixes = BothForms(StoreCityPairs());
  return suffixes;
}

bool AnySuffixIsFirstAtEnd(const std::string& text, const std::vector<std::string>& suffixes) {
  for (const std::string& suffix : suffixes) {
    if (FirstOccurrenceEnds(text, suffix)) return true;
  }
  return false;
}

int DaysOfMonth(int year, int month) {
  switch (month) {
    case 2:
      // 2000 and 2024 have 29 days, 1900 and 2023 have 28.
      return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      // Months outside 1 to 12 also land here, so the caller has to check the month, as IsDateA
      // does.
      return 31;
  }
}

// The number in bytes [pos, pos + count) of a text already known to be digits.
int Number(const std::string& text, size_t pos, size_t count) {
  return StrUtil::ToInt(text.substr(pos, count));
}

}  // namespace

int Min(int a, int b) { return a < b ? a : b; }

bool IsAllDigit(const std::string& text) { return AllBytes(text, platform::IsAsciiDigit); }

bool IsAlphanumeric(const std::string& text) { return AllBytes(text, platform::IsAsciiAlnum); }

bool IsAllChar(const std::string& text) {
  // Bytes of 0x80 or above fail whether char is signed (they are negative) or unsigned (they
  // exceed 0x7E).
  return AllBytes(text, [](char ch) { return ch >= 0x21 && ch <= 0x7E; });
}

bool IsCertNo(const std::string& text) { return AllBytes(text, IsCertNoByte); }

bool IsAccount(const std::string& text) {
  return IsLengthIn(text, 2, 35) && AllBytes(text, IsCertNoByte);
}

bool IsTelphone(const std::string& text) { return text.size() > 7 && IsAllDigit(text); }

bool IsMobil(const std::string& text) {
  return text.size() == 11 && IsAllDigit(text) && text.compare(0, 2, "13") == 0;
}

bool IsEmail(const std::string& text) {
  const size_t at = text.find('@');
  return at != std::string::npos && at + 1 < text.size() && text.size() <= 35;
}

bool IsName(const std::string& text) {
  static constexpr std::string_view kRefused = "~`!@#$%^&*()|\\{}[]:;\"'<>,/?";
  return text.find_first_of(kRefused) == std::string::npos;
}

bool IsSimplePasswd(const std::string& text) {
  bool same = true;
  bool rising = true;
  bool falling = true;
  // Each flag falls at the first step that breaks its pattern: "1234" keeps rising, "4321" keeps
  // falling, and "1123" loses all three. With fewer than two bytes the loop does not run and the
  // flags stay true.
  for (size_t i = 1; i < text.size(); ++i) {
    const int previous = static_cast<signed char>(text[i - 1]);
    const int current = static_cast<signed char>(text[i]);
    same = same && current == static_cast<signed char>(text[0]);
    rising = rising && current == previous + 1;
    falling = falling && current == previous - 1;
  }
  return same || rising || falling;
}

bool CheckLength(const std::string& text, int min, int max) {
  // Widened to a signed type so that a negative min or max compares as a number instead of turning
  // into a huge unsigned value.
  const int64_t length = static_cast<int64_t>(text.size());
  return min <= length && length <= max;
}

std::string CheckSum(const std::string& text) {
  uint32_t sum = 0;
  for (const char ch : text) sum += static_cast<unsigned char>(ch);
  std::string bytes(4, '\0');
  // Filled from the last byte backwards, lowest eight bits first: "AB" sums to 65 + 66 = 131,
  // giving 00 00 00 83 in hexadecimal. The result usually holds zero bytes, so its length must
  // come from size(), not from a terminator.
  for (int i = 3; i >= 0; --i) {
    bytes[static_cast<size_t>(i)] = static_cast<char>(sum & 0xFF);
    sum >>= 8;
  }
  return bytes;
}

bool IsDateA(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysOfMonth(year, month);
}

bool IsDate(const std::string& text) {
  // The order matters: the parts are converted only once length and digits are proved. "20230229"
  // passes both tests and then fails in IsDateA, because February 2023 has 28 days.
  return text.size() == 8 && IsAllDigit(text) &&
         IsDateA(Number(text, 0, 4), Number(text, 4, 2), Number(text, 6, 2));
}

bool IsTime(const std::string& text) {
  // A leap second, written with 60 seconds, is refused.
  return text.size() == 6 && IsAllDigit(text) && Number(text, 0, 2) <= 23 &&
         Number(text, 2, 2) <= 59 && Number(text, 4, 2) <= 59;
}

bool IsCurrency(const std::string& text) {
  std::string_view rest = text;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  const size_t point = rest.find('.');
  // Without a point, find gives npos and the whole rest becomes the integer part.
  const std::string_view integer = rest.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
  // Joining both parts lets one digit test cover them. A second sign or point stays in one of the
  // parts and fails there: "1.2." has the fraction "2.", which is short enough but not all digits.
  return !integer.empty() && integer.size() <= 13 && fraction.size() <= 2 &&
         IsAllDigit(std::string(integer) + std::string(fraction));
}

bool IsProvince(const std::string& text) {
  return text.size() <= 20 && AnySuffixIsFirstAtEnd(text, ProvinceSuffixes());
}

bool IsCity(const std::string& text) {
  if (text.empty() || text.size() > 21) return false;
  for (const std::string& suffix : FrameworkCitySuffixes()) {
    // Looks only at the end of the text, so an earlier occurrence of the same suffix does no harm
    // here, unlike in IsProvince.
    if (EndsWithWholeCharacters(text, suffix)) return true;
  }
  return false;
}

namespace gdm_build {

// Within this namespace the name hides the global IsAccount; brackets and hyphens, which the
// global one accepts, are refused here.
bool IsAccount(const std::string& text) { return IsLengthIn(text, 11, 35) && IsAlphanumeric(text); }

bool IsTelphone(const std::string& text) {
  return IsLengthIn(text, 6, 22) && AllBytes(text, [](char ch) {
           return platform::IsAsciiDigit(ch) || ch == ' ' || ch == '(' || ch == ')' || ch == '-';
         });
}

bool IsCity(const std::string& text) {
  // An empty text needs no test of its own, since a non-empty suffix cannot be found in it.
  return text.size() <= 20 && AnySuffixIsFirstAtEnd(text, StoreCitySuffixes());
}

}  // namespace gdm_build
