/*
 * Replaces the content of the password elements in a copy of the text, one field name after the
 * other. It scans the text for tags instead of parsing it, so a malformed packet is masked too.
 */
#include "manager/core/processing/password_mask.h"

#include <string_view>

#include "qvplatform/ascii.h"

namespace manager {
namespace {

constexpr std::string_view kPasswordFields[] = {"LGNPWD", "NEWPWD", "ICCPWD"};
constexpr std::string_view kMask = "******";

// The first place at or after `from` where `tag` begins, ignoring ASCII letter case.
size_t FindNoCase(const std::string& text, std::string_view tag, size_t from) {
  // Adding on the left avoids an unsigned underflow when the text is shorter than the tag.
  for (size_t at = from; at + tag.size() <= text.size(); ++at) {
    if (platform::AsciiCompareNoCase(std::string_view(text).substr(at, tag.size()), tag) == 0) {
      return at;
    }
  }
  return std::string::npos;
}

// Without this check "<LGNPWD" would also match the start of a longer name such as "<LGNPWD2>".
bool EndsName(char next) {
  return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n';
}

void MaskField(std::string& text, std::string_view name) {
  const std::string open = "<" + std::string(name);
  const std::string close = "</" + std::string(name);
  size_t at = 0;
  while ((at = FindNoCase(text, open, at)) != std::string::npos) {
    const size_t afterName = at + open.size();
    if (afterName >= text.size() || !EndsName(text[afterName])) {
      at = afterName;
      continue;
    }
    const size_t tagEnd = text.find('>', afterName);
    // No '>' is left in the text, so no later tag of this name can be complete either.
    if (tagEnd == std::string::npos) return;
    if (text[tagEnd - 1] == '/') {  // <LGNPWD/>: nothing to hide
      at = tagEnd + 1;
      continue;
    }
    const size_t contentStart = tagEnd + 1;
    size_t contentEnd = FindNoCase(text, close, contentStart);
    if (contentEnd == std::string::npos) contentEnd = text.size();
    if (contentEnd > contentStart) {
      text.replace(contentStart, contentEnd - contentStart, kMask);
      // The mask may differ in length from the content, so the end is computed anew. In
      // "<LGNPWD>abc</LGNPWD>" the content runs from 8 to 11 before and from 8 to 14 after, where
      // the search goes on.
      contentEnd = contentStart + kMask.size();
    }
    at = contentEnd;
  }
}

}  // namespace

std::string MaskPasswordFields(const std::string& text) {
  std::string masked = text;
  for (std::string_view name : kPasswordFields) MaskField(masked, name);
  return masked;
}

}  // namespace manager
