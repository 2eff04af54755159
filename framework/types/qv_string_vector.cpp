/*
 * Cuts a text into pieces in one forward pass, leaving line separators to QVString::SplitLines.
 */
#include "framework/types/qv_string_vector.h"

QVStringVector::QVStringVector(const QVString& text, const QVString& separator, bool keepEmpty) {
  Split(text, separator, keepEmpty);
}

void QVStringVector::Split(const QVString& text, const QVString& separator, bool keepEmpty) {
  if (text.empty() || separator.empty()) return;
  clear();
  // Also decides for line separators: a lone LF split at CR LF stays as one piece.
  if (text.size() < separator.size()) {
    push_back(text);
    return;
  }
  if (separator == "\r\n" || separator == "\n") {
    text.SplitLines(*this, keepEmpty);
    return;
  }
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(separator, pos);
    if (hit == std::string::npos) {
      if (pos < text.size()) emplace_back(text.substr(pos));
      return;
    }
    if (hit > pos) {
      emplace_back(text.substr(pos, hit - pos));
    } else if (keepEmpty) {
      emplace_back();
    }
    pos = hit + separator.size();
    // A separator ending the text is settled here: "a;" at ";" gives "a", plus an empty piece with
    // keepEmpty.
    if (pos >= text.size()) {
      if (keepEmpty) emplace_back();
      return;
    }
  }
}
