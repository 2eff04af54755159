#include "tools/run_command/terminal_encoding.h"

#include <langinfo.h>
#include <stdlib.h>
#include <wchar.h>

#include <cstring>
#include <utility>

namespace {

// The locale made current for one call on this thread, the one before put back after it.
class LocaleForCall {
 public:
  explicit LocaleForCall(locale_t locale) : before_(uselocale(locale)) {}
  ~LocaleForCall() { uselocale(before_); }
  LocaleForCall(const LocaleForCall&) = delete;
  LocaleForCall& operator=(const LocaleForCall&) = delete;

 private:
  locale_t before_;
};

// The name of the character set in a locale's name ("zh_CN.GBK@x" gives "GBK"); empty when none.
std::string CodesetOf(const std::string& locale_name) {
  const size_t dot = locale_name.find('.');
  if (dot == std::string::npos) return std::string();
  return locale_name.substr(dot + 1, locale_name.find('@', dot) - dot - 1);
}

// Whether a character set's name is UTF-8's, written as the C library accepts it ("utf8").
bool IsUtf8(const std::string& codeset) {
  std::string letters;
  for (const char c : codeset) {
    if (c != '-' && c != '_') letters += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return letters == "utf8";
}

locale_t Utf8Locale() {
  for (const char* name : {"C.UTF-8", "C.utf8"}) {
    if (locale_t locale = newlocale(LC_CTYPE_MASK, name, nullptr)) return locale;
  }
  return nullptr;
}

}  // namespace

TerminalEncoding TerminalEncoding::FromEnvironment() {
  // As the C library chooses: the first of them that is set and not empty.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(variable);
    if (value != nullptr && *value != '\0') return TerminalEncoding(value);
  }
  return TerminalEncoding("C");
}

TerminalEncoding::TerminalEncoding(const std::string& locale_name) {
  locale_ = newlocale(LC_CTYPE_MASK, locale_name.c_str(), nullptr);
  std::string codeset = locale_ ? nl_langinfo_l(CODESET, locale_) : CodesetOf(locale_name);
  if (locale_ != nullptr && codeset == "ANSI_X3.4-1968") {
    freelocale(locale_);
    locale_ = nullptr;
    codeset = "UTF-8";
  }
  if (locale_ == nullptr && (codeset.empty() || IsUtf8(codeset))) {
    locale_ = Utf8Locale();
    if (locale_ == nullptr) codeset = "UTF-8";
  }
  if (locale_ == nullptr) {
    refusal_ = "the terminal's character set " + codeset + " (the locale " + locale_name +
               ") is not installed here (locale -a lists those that are), so the prompt cannot "
               "tell its characters apart";
    return;
  }
  LocaleForCall current(locale_);
  // A character set with shift states gives a byte a meaning that depends on those before it.
  if (mblen(nullptr, 0) != 0) {
    freelocale(locale_);
    locale_ = nullptr;
    refusal_ = "the terminal's character set " + codeset + " (the locale " + locale_name +
               ") has shift states, which the prompt cannot edit";
  }
}

TerminalEncoding::~TerminalEncoding() {
  if (locale_ != nullptr) freelocale(locale_);
}

TerminalEncoding::TerminalEncoding(TerminalEncoding&& other) noexcept
    : locale_(std::exchange(other.locale_, nullptr)), refusal_(std::move(other.refusal_)) {}

size_t TerminalEncoding::CharacterLength(std::string_view text) const {
  if (text.empty()) return 0;
  if (locale_ == nullptr) return 1;
  LocaleForCall current(locale_);
  mbstate_t state{};
  const size_t length = mbrlen(text.data(), text.size(), &state);
  if (length == static_cast<size_t>(-2)) return 0;
  // A NUL is one byte; a byte that begins no character is one of its own.
  if (length == 0 || length == static_cast<size_t>(-1)) return 1;
  return length;
}

int TerminalEncoding::Columns(std::string_view character) const {
  if (locale_ == nullptr || character.empty()) return 1;
  LocaleForCall current(locale_);
  mbstate_t state{};
  wchar_t wide = 0;
  const size_t length = mbrtowc(&wide, character.data(), character.size(), &state);
  if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) return 1;
  const int columns = wcwidth(wide);
  return columns < 0 ? 1 : columns;
}
