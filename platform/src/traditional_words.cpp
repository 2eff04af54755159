#include "traditional_words.h"

#include <string_view>

namespace platform::detail {
namespace {

struct TraditionalWord {
  std::u32string_view mapped;   // as the character table writes it
  std::u32string_view written;  // as the word is written
};

constexpr TraditionalWord kTraditionalWords[] = {
    {U"日志", U"日誌"}, {U"標志", U"標誌"}, {U"復制", U"複製"}, {U"重復", U"重複"},
    {U"聯系", U"聯繫"}, {U"關系", U"關係"}, {U"注冊", U"註冊"},
};

}  // namespace

void WriteTraditionalWords(std::u32string& text) {
  for (const TraditionalWord& word : kTraditionalWords) {
    for (size_t at = text.find(word.mapped); at != std::u32string::npos;
         at = text.find(word.mapped, at + word.written.size())) {
      text.replace(at, word.mapped.size(), word.written);
    }
  }
}

}  // namespace platform::detail
