#include "sdk/business/documents/text_lines.h"

namespace documents {

std::string FixedLengthLine(const std::string& text, int length) {
  if (length < 0) return text;
  const size_t wanted = static_cast<size_t>(length);
  if (text.size() > wanted) return text.substr(0, wanted);
  // Blanks in front make the line length + 1 characters; its last character is then cut off.
  std::string line(wanted - text.size() + 1, ' ');
  line.append(text);
  line.resize(wanted);
  return line;
}

bool JoinTextLines(const QVPropertyVector& records, const char* lengthField, std::string& joined,
                   QVString& error) {
  for (const QVProperty& record : records) {
    const int length = record.GetValue(lengthField).ToInt();
    if (length > kMostLineLength) {
      // The message with the field, its length and the most a line may have.
      error = std::string("SDK0201  ;") + lengthField + " ;" + std::to_string(length) + " ;" +
              std::to_string(kMostLineLength);
      return false;
    }
    joined += FixedLengthLine(record.GetValue("SWFTXT"), length);
  }
  return true;
}

}  // namespace documents
