/*
 * Splits one text into named entries in a single forward pass. ReadLine hands out lines with their
 * ends still attached and advances a shared position; ParseCollectFile skips to the first header
 * and then gathers lines until the next one. Duplicate names are kept as separate entries in text
 * order.
 */
#include "comm/downloads/collect_file.h"

#include <optional>

#include "comm/state/com_messages.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace qvcom {
namespace {

constexpr std::string_view kHeaderMark = "@@";

// The line from the position up to and including its line end (or the end of the text), the
// position moved past it; nothing at the end of the text.
std::optional<std::string> ReadLine(std::string_view text, size_t& position) {
  if (position >= text.size()) return std::nullopt;
  size_t end = position;
  while (end < text.size()) {
    // A CR is accepted only together with its LF, so "a\r\nb" yields "a\r\n" and then "b", while a
    // lone LF ends the line by itself.
    const char ch = text[end++];
    if (ch == '\n') break;
    if (ch == '\r') {
      if (end == text.size()) throw TException(ComMessage(kCrAtEndId));
      if (text[end] != '\n') throw TException(ComMessage(kCrWithoutLfId));
      ++end;
      break;
    }
  }
  std::string line(text.substr(position, end - position));
  position = end;
  return line;
}

bool IsHeader(const std::optional<std::string>& line) {
  // A line shorter than the mark compares unequal, so a single "@" is content.
  return line && line->compare(0, kHeaderMark.size(), kHeaderMark) == 0;
}

std::string HeaderName(const std::string& line) {
  std::string name = line.substr(kHeaderMark.size());
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  if (name.empty()) throw TException(ComMessage(kCollectHeaderMissingId));
  return name;
}

}  // namespace

std::vector<CollectEntry> ParseCollectFile(std::string_view text) {
  size_t position = 0;
  std::optional<std::string> line = ReadLine(text, position);
  while (line && !IsHeader(line)) line = ReadLine(text, position);
  if (!line) throw TException(ComMessage(kCollectHeaderMissingId));

  std::vector<CollectEntry> entries;
  while (line) {
    // Taken outside the try block, so the error for a nameless header carries no file name prefix.
    CollectEntry entry{HeaderName(*line), {}};
    try {
      // The loop leaves the next header, or nothing, in line, and the outer loop goes on from
      // there without reading again.
      for (line = ReadLine(text, position); line && !IsHeader(line);
           line = ReadLine(text, position)) {
        entry.content += *line;
      }
    } catch (const TException& failure) {
      throw TException(platform::Cp936(u8"读取属性文件") + entry.name +
                       platform::Cp936(u8"时报错:") + FilledComMessage(failure.GetMessage()));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace qvcom
