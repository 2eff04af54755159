// The character set of the run's terminal, as the locale of its environment names it (LC_ALL,
// then LC_CTYPE, then LANG, as the C library reads them): where a typed character ends and how
// many columns it takes, so that the prompt erases whole characters in GBK as in UTF-8. The C
// library's multibyte functions decide, in a locale object of this unit's own made current only
// around each call (uselocale), so that nothing else of the program depends on a locale.
//
// A locale that says nothing of the bytes above 127 (C, POSIX: ASCII) is read as UTF-8, which is
// what terminals send there; so is a UTF-8 locale that is not installed (the C library's C.UTF-8
// stands in). A character set that is not installed under another name, or one with shift
// states, cannot be edited: the prompt is refused, with why.
//
// Threads: any, one object per thread at a time.
#pragma once

#include <locale.h>

#include <cstddef>
#include <string>
#include <string_view>

class TerminalEncoding {
 public:
  // The locale of this process's environment.
  static TerminalEncoding FromEnvironment();
  // The locale of that name ("zh_CN.GBK", "C.UTF-8").
  explicit TerminalEncoding(const std::string& locale_name);
  ~TerminalEncoding();
  TerminalEncoding(TerminalEncoding&& other) noexcept;
  TerminalEncoding& operator=(TerminalEncoding&& other) = delete;
  TerminalEncoding(const TerminalEncoding&) = delete;
  TerminalEncoding& operator=(const TerminalEncoding&) = delete;

  // Whether typed text can be edited character by character; else why not, for the operator.
  bool editable() const { return locale_ != nullptr; }
  const std::string& refusal() const { return refusal_; }

  // The bytes of the character the text begins with: 0 while they are not all there yet (the
  // text is a character's beginning), 1 for a byte that begins no character.
  size_t CharacterLength(std::string_view text) const;
  // The columns the character takes on the terminal: 2 for the wide characters of East Asian
  // scripts, none for a combining mark, 1 for the rest and for a byte that is no character.
  int Columns(std::string_view character) const;

 private:
  locale_t locale_ = nullptr;
  std::string refusal_;
};
