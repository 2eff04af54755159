/*
 * Turns a message code, with or without arguments, into text for the current charset.
 * TranslateErrorText chooses the path: finished texts pass through, texts already rendered after a
 * code and a blank go to RetranslateErrorText, the others are looked up in the resources and then
 * in the ErrorCatalogue. Retranslation recovers the arguments from the rendered text by means of
 * the simplified Chinese template, renders them again as proof, and then looks up the coded form.
 * A look-up that finds nothing returns its input, and callers test for exactly that.
 */
#include "sdk/dispatch/error_translation.h"

#include <cstddef>
#include <mutex>
#include <utility>

#include "framework/common/common_helpers.h"
#include "framework/common/language_layer.h"
#include "sdk/dispatch/error_catalogue.h"
#include "qvplatform/ascii.h"
#include "framework/resources/message_texts.h"
#include "framework/resources/resource_databases.h"
#include "framework/text/code_page_text.h"
#include "framework/types/container_codec.h"
#include "framework/types/t_exception.h"

namespace {

constexpr size_t kCodeLength = 7;
// "  ;" at positions 7 to 9 introduces the arguments, separated by " ;".
constexpr char kArgumentsMark[] = "  ;";
constexpr size_t kArgumentsStart = 10;
constexpr char kArgumentSeparator[] = " ;";
constexpr char kCodeSeparator[] = ": ";

class FrameworkResources final : public ErrorTextResources {
 public:
  int CurrentCharset() override { return InstalledLanguageLayer()->CurrentCharset(); }
  std::string Localize(const std::string& text, bool plain) override {
    return LocalizeMessage(text, plain);
  }
  std::string MessageInCharset(const std::string& text, int charset, bool withId) override {
    return MessageText(text, charset, withId);
  }
};

std::mutex g_resourcesLock;
std::shared_ptr<ErrorTextResources> g_resources;

// Returns a shared pointer by value, so a caller's object survives a concurrent
// SetErrorTextResources. The default is created on first use, and again after null was installed.
std::shared_ptr<ErrorTextResources> Resources() {
  std::lock_guard lock(g_resourcesLock);
  if (g_resources == nullptr) g_resources = std::make_shared<FrameworkResources>();
  return g_resources;
}

bool StartsWithCode(const std::string& text) {
  if (text.size() < kCodeLength) return false;
  for (size_t i = 0; i < kCodeLength; ++i) {
    if (!platform::IsAsciiAlnum(text[i])) return false;
  }
  return true;
}

bool HasArgumentsMark(const std::string& text) {
  return text.size() >= kArgumentsStart && text.compare(kCodeLength, 3, kArgumentsMark) == 0;
}

// The position of the first placeholder "%" + n at or after from whose digits are not followed
// by another digit (so "%1" is never found inside "%10"); npos when there is none.
size_t FindPlaceholder(const std::string& text, int n, size_t from = 0) {
  // In "%10 %1" with n = 1, the match at 0 is followed by the digit 0 and skipped; the one at 4
  // ends the text and is returned.
  const std::string mark = "%" + std::to_string(n);
  for (size_t at = text.find(mark, from); at != std::string::npos; at = text.find(mark, at + 1)) {
    const size_t end = at + mark.size();
    if (end >= text.size() || !platform::IsAsciiDigit(text[end])) return at;
  }
  return std::string::npos;
}

size_t PlaceholderLength(int n) { return 1 + std::to_string(n).size(); }

// The arguments of the argument form; none for any other form.
std::vector<std::string> ArgumentsOf(const std::string& text) {
  CodecStringList arguments;
  if (HasArgumentsMark(text)) {
    // "SDK0138  ;a ;b" gives "a" and "b"; a text that ends right after the mark gives one empty
    // argument.
    StringToVector(text.substr(kArgumentsStart), kArgumentSeparator, arguments);
  }
  return arguments;
}

QVString WithCode(const std::string& code, const std::string& message, bool plain) {
  return plain ? message : code + kCodeSeparator + message;
}

// The rendered text after the template's "%1" split back into the arguments, or false when the
// text does not follow the template. first is the position of "%1" in the template.
bool ExtractArguments(const std::string& templateText, size_t first, const std::string& rest,
                      std::vector<std::string>& arguments) {
  // Template "Open %1: %2." against "Open abc: busy.": %1 is at 5 and the literal ": " is found at
  // 8, giving "abc". Three characters replaced two, so shift becomes 1; %2 at 9 then starts at 10
  // in rest, and the tail "." at 14 gives "busy". Text before "%1" is not compared here; the
  // caller's second rendering does that.
  size_t at = first;                       // the current placeholder in the template
  size_t atLength = PlaceholderLength(1);  // and its length
  ptrdiff_t shift = 0;                     // rest position minus template position
  for (int n = 2;; ++n) {
    const ptrdiff_t start = static_cast<ptrdiff_t>(at) + shift;
    if (start < 0 || static_cast<size_t>(start) > rest.size()) return false;
    const size_t next = FindPlaceholder(templateText, n);
    // Placeholders must ascend in the template. In "%2 of %1" the %2 lies before %1, so %1 counts
    // as the last and one argument results.
    if (next == std::string::npos || next <= at) {
      // The last argument ends where the template's tail begins in rest.
      const std::string tail = templateText.substr(at + atLength);
      // The last occurrence is taken, so the argument may itself contain the tail: "a.b." with the
      // tail "." gives "a.b".
      const size_t end = tail.empty() ? rest.size() : rest.rfind(tail);
      if (end == std::string::npos || end < static_cast<size_t>(start)) return false;
      arguments.push_back(rest.substr(start, end - start));
      return true;
    }
    const std::string literal = templateText.substr(at + atLength, next - at - atLength);
    // The first occurrence ends the argument, so an argument containing the literal is cut there.
    // Between adjacent placeholders the literal is empty: the earlier one gets the empty text.
    const size_t found = rest.find(literal, static_cast<size_t>(start));
    if (found == std::string::npos) return false;
    arguments.push_back(rest.substr(start, found - start));
    shift += static_cast<ptrdiff_t>(arguments.back().size()) - static_cast<ptrdiff_t>(atLength);
    at = next;
    atLength = PlaceholderLength(n);
  }
}

// A rendered text that still holds its placeholders, its values following it after " ;" (the
// form of the host communication library's texts, "通讯故障(#12)：%1 ;timed out"), with the
// values filled in; any other text as it is.
std::string WithValuesFilled(const std::string& rendered) {
  const size_t mark = rendered.find(kArgumentSeparator);
  if (mark == std::string::npos) return rendered;
  const std::string message = rendered.substr(0, mark);
  // Without a "%1" before it, the " ;" is ordinary text and nothing may be cut off.
  if (FindPlaceholder(message, 1) == std::string::npos) return rendered;
  CodecStringList values;
  StringToVector(rendered.substr(mark + 2), kArgumentSeparator, values);
  return FillPlaceholders(message, values);
}

}  // namespace

std::shared_ptr<ErrorTextResources> SetErrorTextResources(
    std::shared_ptr<ErrorTextResources> resources) {
  std::lock_guard lock(g_resourcesLock);
  // After the swap, resources holds the previous object, which the caller can pass back later to
  // restore it.
  std::swap(g_resources, resources);
  return resources;
}

std::string FillPlaceholders(const std::string& templateText,
                             const std::vector<std::string>& arguments) {
  std::string result;
  result.reserve(templateText.size());
  size_t i = 0;
  while (i < templateText.size()) {
    if (templateText[i] == '%') {
      size_t end = i + 1;
      size_t number = 0;
      // Stopping once number exceeds the argument count keeps it from overflowing. With two
      // arguments, "%12345" is read up to 12; a digit is left over, so the text is not taken as a
      // placeholder.
      while (end < templateText.size() && platform::IsAsciiDigit(templateText[end]) &&
             number <= arguments.size()) {
        number = number * 10 + static_cast<size_t>(templateText[end] - '0');
        ++end;
      }
      // A longer run of digits than any argument number cannot name an argument.
      const bool allDigitsRead =
          end >= templateText.size() || !platform::IsAsciiDigit(templateText[end]);
      if (end > i + 1 && allDigitsRead && number >= 1 && number <= arguments.size()) {
        // The argument is appended without being scanned, so a "%2" inside it stays literal.
        result += arguments[number - 1];
        i = end;
        continue;
      }
    }
    // A "%" that names no argument, such as "%0" or "%3" with two arguments, is copied, and its
    // digits follow as ordinary characters.
    result += templateText[i];
    ++i;
  }
  return result;
}

QVString TranslateErrorMessage(const QVString& text, bool plain) {
  return TranslateErrorText(text, plain);
}

QVString TranslateErrorText(const QVString& text, bool plain) {
  try {
    if (text.size() >= kCodeLength + 1 && StartsWithCode(text)) {
      const char mark = text[kCodeLength];
      // This is the form WithCode produces, so a text translated with its code is not translated
      // twice.
      if (mark == ':') return text;
      // The argument form also has a blank at position 7, hence the second test. The plain flag
      // has no effect on this path.
      if (mark == ' ' && !HasArgumentsMark(text)) return RetranslateErrorText(text);
    }
    return LookupErrorText(text, plain);
  } catch (const TException&) {
    return text;
  }
}

QVString LookupErrorText(const QVString& text, bool plain) {
  const std::string localized = Resources()->Localize(text, plain);
  if (localized != text) return localized;
  return CatalogueText(text, plain);
}

QVString LookupErrorTextInCharset(const QVString& text, int charset, bool plain) {
  // The resources ask whether to include the id, the opposite of plain.
  const std::string message = Resources()->MessageInCharset(text, charset, !plain);
  if (message != text) return message;
  return CatalogueTextInCharset(text, charset, plain);
}

QVString CatalogueText(const QVString& text, bool plain) {
  return CatalogueTextInCharset(text, Resources()->CurrentCharset(), plain);
}

QVString CatalogueTextInCharset(const QVString& text, int charset, bool plain) {
  if (text.size() < kCodeLength) return text;
  const std::string code = text.substr(0, kCodeLength);
  std::string templateText;
  switch (charset) {
    case kCharsetEnglish:
      templateText = ErrorCatalogue::GetProperty(kCatalogueEnglish, code);
      // English falls back to the Chinese text; the Chinese cases have no fallback to English.
      if (templateText.empty()) templateText = ErrorCatalogue::GetProperty(kCatalogueChinese, code);
      break;
    case kCharsetSimplified:
      templateText = ErrorCatalogue::GetProperty(kCatalogueChinese, code);
      break;
    case kCharsetTraditional:
      // The catalogue's Chinese texts are simplified, in code page 936.
      templateText = GBToBig5(ErrorCatalogue::GetProperty(kCatalogueChinese, code));
      break;
    default:
      return text;
  }
  if (templateText.empty()) return text;
  return WithCode(code, FillPlaceholders(templateText, ArgumentsOf(text)), plain);
}

QVString RetranslateErrorText(const QVString& text) {
  const std::string code = text.substr(0, kCodeLength);
  const std::string rest =
      WithValuesFilled(text.size() > kCodeLength + 1 ? text.substr(kCodeLength + 1) : "");
  const QVString fallback = code + kCodeSeparator + rest;

  const int charset = Resources()->CurrentCharset();
  // For Chinese charsets the wording is kept and just the blank after the code becomes ": ".
  if (charset == kCharsetSimplified || charset == kCharsetTraditional) return fallback;

  // Requested plain, because a code prefix would spoil both the comparison with code and the
  // placeholder positions.
  const std::string templateText = LookupErrorTextInCharset(code, kCharsetSimplified, true);
  if (templateText == code) return fallback;
  const size_t first = FindPlaceholder(templateText, 1);
  // With no arguments to recover, the code alone is enough, and rest is dropped without being
  // compared.
  if (first == std::string::npos) return LookupErrorText(code, false);

  std::vector<std::string> arguments;
  if (!ExtractArguments(templateText, first, rest, arguments)) return fallback;

  // This blank and the first " ;" together form the "  ;" mark: "abc" and "busy" give code + "
  // ;abc ;busy".
  std::string coded = code + " ";
  for (const std::string& argument : arguments) coded += kArgumentSeparator + argument;
  // Proves the recovered arguments: unless they reproduce rest exactly, the original wording is
  // kept rather than a translation with wrong values.
  if (LookupErrorTextInCharset(coded, kCharsetSimplified, true) != rest) return fallback;
  return LookupErrorText(coded, false);
}
