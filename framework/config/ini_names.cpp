/*
 * Tests a name against the rules a writer passes as bit flags and throws for the first one broken.
 * Check walks one table that pairs each flag with its test and its reason, and hands a failure to
 * Refuse. Writers also call Refuse directly for a fault that shows only in the finished line.
 * Values are not refused: AppendValue turns their line breaks into markers instead.
 */
#include "framework/config/ini_names.h"

#include <algorithm>

#include "framework/types/line_break_markers.h"
#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"

namespace ini_names {

namespace {

using std::string_view;

bool Holds(string_view name, string_view part) { return name.find(part) != string_view::npos; }

struct RuleCheck {
  Rule rule;
  // True when name violates the rule. A captureless lambda converts to this plain pointer, which
  // lets the table be constexpr.
  bool (*broken)(string_view name);
  string_view reason;
};

// In the order the reasons are given.
constexpr RuleCheck kRuleChecks[] = {
    {kNotEmpty, [](string_view n) { return n.empty(); }, "an empty name is not read back"},
    {kNoLf, [](string_view n) { return Holds(n, "\n"); }, "it holds a line break"},
    {kNoCrOrLf, [](string_view n) { return n.find_first_of("\r\n") != string_view::npos; },
     "it holds a line break"},
    {kNoMarker, [](string_view n) { return Holds(n, g_CRMarker) || Holds(n, g_LFMarker); },
     "it holds a line-break marker"},
    {kNoEquals, [](string_view n) { return Holds(n, "="); }, "it holds \"=\""},
    {kNoSeparator, [](string_view n) { return Holds(n, g_FieldSeparator); },
     "it holds the field separator \" ;\""},
    {kNoBlankAtEnds,
     [](string_view n) { return !n.empty() && (n.front() == ' ' || n.back() == ' '); },
     "blanks at its ends are trimmed when read"},
    {kNoLeadingBlank, [](string_view n) { return !n.empty() && n.front() == ' '; },
     "blanks at the start of a line are trimmed when read"},
    {kNoCommentStart, [](string_view n) { return !n.empty() && (n[0] == '#' || n[0] == ';'); },
     "it reads back as a comment"},
    {kNoCommentAfterTabs, [](string_view n) { return StartsAsComment(n); },
     "it reads back as a comment"},
};

}  // namespace

void Refuse(string_view writer, string_view what, string_view name, string_view reason) {
  std::string message(writer);
  message.append(" cannot write the ").append(what).append(" \"").append(name).append("\": ");
  message.append(reason);
  throw TException(std::move(message));
}

void Check(string_view writer, string_view what, string_view name, unsigned rules) {
  for (const RuleCheck& check : kRuleChecks) {
    // The order of the table decides which reason is given: with kNoEquals and kNoBlankAtEnds both
    // set, " a=b" is refused for its "=". Refuse throws, so later rules are not tried.
    if ((rules & check.rule) != 0 && check.broken(name)) Refuse(writer, what, name, check.reason);
  }
}

bool StartsAsComment(string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // npos means the text is empty or holds blanks and tabs alone, which is no comment. For " \t;x"
  // first is 2 and the result is true.
  return first != string_view::npos && (text[first] == '#' || text[first] == ';');
}

void AppendValue(std::string& out, const std::string& value) {
  // Values are short: a plain loop beats a library search here.
  if (std::find(value.begin(), value.end(), '\n') == value.end()) {
    out += value;
  } else {
    out += EscapeLineBreaks(value);
  }
}

}  // namespace ini_names
