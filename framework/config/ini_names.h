// What the writers of the INI family (TIni, TIniPlus, QVIni, QVIniPlus) share when they check the
// names they write. These texts are read by peers and stored on disk, so their form stays as it
// is; a section or field name that the form cannot carry (it would read back as a comment, a
// header, another name or nothing) is refused when the text is written, never written in a form
// that reads back as something else. Each writer states its format's rules as a set of the flags
// below; the checks that depend on more than the name (a line read as a header) stay with it.
//
// Stateless and re-entrant.
#pragma once

#include <string>
#include <string_view>

namespace ini_names {

// One rule each; a format's rules for one kind of name are their union.
enum Rule : unsigned {
  kNotEmpty = 1u << 0,
  kNoLf = 1u << 1,
  kNoCrOrLf = 1u << 2,
  kNoMarker = 1u << 3,  // "<+Rx7Ytsc/>", "<+Nx7Ytsc/>"
  kNoEquals = 1u << 4,
  kNoSeparator = 1u << 5,    // " ;"
  kNoBlankAtEnds = 1u << 6,  // 0x20 first or last
  kNoLeadingBlank = 1u << 7,
  kNoCommentStart = 1u << 8,      // "#" or ";" first
  kNoCommentAfterTabs = 1u << 9,  // "#" or ";" first after blanks and tabs
};

// Throws TException: <writer> cannot write the <what> "<name>": <reason>.
[[noreturn]] void Refuse(std::string_view writer, std::string_view what, std::string_view name,
                         std::string_view reason);

// Refuses name (as Refuse) when it breaks one of rules.
void Check(std::string_view writer, std::string_view what, std::string_view name, unsigned rules);

inline constexpr std::string_view kReadAsHeader = "it reads back as a section header";

// Whether the first byte other than blanks and tabs is "#" or ";".
bool StartsAsComment(std::string_view text);

// Appends the value of a record text with CR LF and then the remaining LFs written as the
// line-break markers; a value without LF is appended as it is.
void AppendValue(std::string& out, const std::string& value);

}  // namespace ini_names
