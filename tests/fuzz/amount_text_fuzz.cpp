// Fuzz target of the amount, rate, date and number-picture texts: the input is cut at its first
// LF into a text and a second text (a picture, or a second amount), and every routine takes
// them. Refusals are TException; anything else that escapes, a crash, a sanitizer report or an
// absurd allocation is a fault. The fixed-width host forms must keep their width, and a host
// amount of digits must survive the trip to an amount text and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_text_settings.h"
#include "framework/text/amount_text.h"
#include "framework/text/number_picture.h"
#include "framework/types/t_exception.h"

namespace {

constexpr size_t kHostAmountSize = static_cast<size_t>(kHostAmountWidth);
constexpr size_t kHostRateSize = 11;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Runs a routine that may refuse its input.
template <typename Routine>
void MayRefuse(Routine routine) {
  try {
    routine();
  } catch (const TException&) {
  }
}

bool IsDigits(const std::string& text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// 14 digits and a last digit or its negative overpunch ("}", "J" to "R").
bool IsHostAmount(const std::string& text) {
  if (text.size() != kHostAmountSize) return false;
  const char last = text.back();
  const bool lastOk = (last >= '0' && last <= '9') || last == '}' || (last >= 'J' && last <= 'R');
  return lastOk && IsDigits(text.substr(0, text.size() - 1));
}

void AmountRoutines(const std::string& text) {
  IsOverpunchNegative(text.empty() ? '0' : text.back());
  RestoreOverpunch(text.empty() ? '0' : text.back());
  OverpunchNegative(text.empty() ? '0' : text.front());
  As400ToCurrency(text);
  As400ToCurrencyEx(text);
  GetCurInteger(text);
  CurrencyToStrF(text);
  As400ToStrF(text);
  CurrencyToDouble(text);
  FormatINRT(text, true);
  String2BCD(text);
  DisplayDate(text, true);
  DisplayDate(text, false);
  for (int form = 0; form < 8; ++form) {
    DisplayDateTime(text, (form & 1) != 0, (form & 2) != 0, (form & 4) != 0);
  }
  gdm_build::StrFToCurrency(text);
  gdm_build::StrFToDouble(text);
  TextToDouble(text);
  IntToString(TextToInt(text));
  Months2MHNO(TextToInt(text));

  MayRefuse([&] { Require(CurrencyToAs400(text).size() == kHostAmountSize); });
  MayRefuse([&] { Require(gdm_build::StrFToAs400(text).size() == kHostAmountSize); });
  MayRefuse([&] { Require(INRTToAs400(text).size() == kHostRateSize); });
  MayRefuse([&] { StrToCurrency(text); });
  MayRefuse([&] { StrFToCurrency(text); });

  if (IsHostAmount(text)) Require(CurrencyToAs400(As400ToCurrency(text)) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ChooseTextSettings(data, size);

  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string text = input.substr(0, cut);
  const std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1);

  AmountRoutines(text);
  AmountRoutines(second);
  // No picture is wider than a host amount, so neither is any result.
  MayRefuse([&] { Require(FormatNumberByPicture(text, second).size() <= kHostAmountSize); });
  return 0;
}
