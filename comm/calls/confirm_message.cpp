// Confirmation texts from the signing definitions' templates.
#include "comm/calls/confirm_message.h"

#include <charconv>
#include <functional>
#include <string_view>

namespace qvcom {
namespace {

// Fills a signing template with values of the request. FormatConfirmMessage picks the template by
// language, turns its escaped line breaks into real ones and walks its tags once, passing each to
// EvalMessageTag, which finds the operation in kTagOperations. A new operation needs only a row in
// that table.
constexpr std::string_view kEscapedLineBreak = "\\r\\n";

std::string WithLineBreaks(std::string text) {
  // The search resumes after the two characters just put in: a match at 1 shrinks from four
  // characters to two, and the next search starts at 3.
  for (size_t at = text.find(kEscapedLineBreak); at != std::string::npos;
       at = text.find(kEscapedLineBreak, at + 2)) {
    text.replace(at, kEscapedLineBreak.size(), "\r\n");
  }
  return text;
}

double DecimalValue(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  while (begin != text.data() + text.size() && *begin == ' ') ++begin;
  // from_chars does not skip leading blanks, hence the loop above. Text that is no number leaves
  // the value at 0, so a blank field adds nothing to a sum.
  std::from_chars(begin, text.data() + text.size(), value);
  return value;
}

std::string TwoDecimals(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 2);
  return std::string(text, result.ptr);
}

struct TagParts {
  std::string section;
  std::string field;
};

using TagOperation = std::function<std::string(const CHostPkgOpr&, const TagParts&)>;

struct TagRow {
  std::string_view name;
  TagOperation evaluate;
};

const TagRow kTagOperations[] = {
    {"KEY",
     [](const CHostPkgOpr& view, const TagParts& tag) {
       return view.GetFieldValue(tag.section, tag.field, 0, false);
     }},
    {"CUN", [](const CHostPkgOpr& view,
               const TagParts& tag) { return std::to_string(view.RecordCount(tag.section)); }},
    {"SUM",
     [](const CHostPkgOpr& view, const TagParts& tag) {
       double sum = 0;
       const int count = view.RecordCount(tag.section);
       for (int index = 0; index < count; ++index) {
         sum += DecimalValue(view.GetFieldValue(tag.section, tag.field, index, false));
       }
       return TwoDecimals(sum);
     }},
};

}  // namespace

std::string EvalMessageTag(const CHostPkgOpr& view, const std::string& tag) {
  const std::vector<std::string> parts = SplitString(tag, ":");
  const auto part = [&](size_t index) {
    return index < parts.size() ? parts[index] : std::string();
  };
  for (const TagRow& row : kTagOperations) {
    // Missing parts are passed on as empty texts.
    if (row.name == part(0)) return row.evaluate(view, TagParts{part(1), part(2)});
  }
  return std::string();
}

std::string FormatConfirmMessage(const TextMap& signDefinition, const CHostPkgOpr& view,
                                 const std::string& languageCode) {
  std::string key = "MSG_" + languageCode;
  if (languageCode != "CN" && signDefinition.find(key) == signDefinition.end()) key = "MSG_CN";
  const std::string text = WithLineBreaks(GetMapValue(signDefinition, key));

  std::string message;
  size_t position = 0;
  while (true) {
    // The search runs over the template, not the message being built, so a "<" inside an inserted
    // value is not taken for a tag. With the values 1.5 and 2.25, "Pay <SUM:A:B> now" becomes "Pay
    // 3.75 now".
    const size_t open = text.find('<', position);
    if (open == std::string::npos) break;
    const size_t close = text.find('>', open + 1);
    if (close == std::string::npos) break;
    message.append(text, position, open - position);
    message += EvalMessageTag(view, text.substr(open + 1, close - open - 1));
    position = close + 1;
  }
  message.append(text, position, std::string::npos);
  return message;
}

}  // namespace qvcom
