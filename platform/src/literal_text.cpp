#include "qvplatform/literal_text.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "qvplatform/text_convert.h"

namespace platform {
namespace {

// The converted literals of one code page. Map nodes never move, so a returned reference stays
// valid while other literals are added.
class LiteralCache {
 public:
  explicit LiteralCache(uint32_t code_page) : code_page_(code_page) {}
  LiteralCache(const LiteralCache&) = delete;
  LiteralCache& operator=(const LiteralCache&) = delete;

  const std::string& Get(std::u8string_view utf8) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto found = texts_.find(utf8);
      if (found != texts_.end()) return found->second;
    }
    // Converted without the lock (the converter may log through the program's sink); when two
    // threads convert the same literal, the first stored copy wins.
    std::string converted = Convert(utf8);
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.try_emplace(std::u8string(utf8), std::move(converted)).first->second;
  }

 private:
  std::string Convert(std::u8string_view utf8) const {
    const std::string_view bytes(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    ConversionReport report;
    std::string converted = ConvertText(bytes, kCodePageUtf8, code_page_, {}, &report);
    if (report.invalid_input || report.used_default_char || report.unsupported_code_page) {
      Fail(bytes);
    }
    return converted;
  }

  [[noreturn]] void Fail(std::string_view bytes) const {
    // Straight to standard error, not through the replaceable log sink: the process ends here.
    std::string line = "[qvplatform] FATAL: the literal \"";
    line.append(bytes);
    line.append("\" has no form in code page ");
    line.append(std::to_string(code_page_));
    line.push_back('\n');
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    std::abort();
  }

  const uint32_t code_page_;
  std::mutex mutex_;
  std::map<std::u8string, std::string, std::less<>> texts_;
};

}  // namespace

// The caches are never destroyed, so that a module's static destructors may still use the
// references they were given.
const std::string& Cp936(std::u8string_view utf8_literal) {
  static LiteralCache* const cache = new LiteralCache(kCodePageGbk);
  return cache->Get(utf8_literal);
}

const std::string& Cp950(std::u8string_view utf8_literal) {
  static LiteralCache* const cache = new LiteralCache(kCodePageBig5);
  return cache->Get(utf8_literal);
}

}  // namespace platform
