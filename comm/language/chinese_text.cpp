// Host text and the traditional Chinese of its users.
#include "comm/language/chinese_text.h"

#include "qvplatform/chinese_variants.h"
#include "framework/types/text_ops.h"

namespace qvcom {
namespace {

// A zero byte stands for each character the target cannot hold; when any was replaced, every zero
// byte becomes "??".
const platform::ConvertOptions kZeroReplacement{std::string_view("\0", 1)};

std::string MarkReplacements(std::string text, const platform::ConversionReport& report) {
  if (!report.used_default_char) return text;
  return qv::text::ReplaceAll(text, std::string_view("\0", 1), "??");
}

}  // namespace

std::string GbToTraditional(const std::string& text) {
  platform::ConversionReport report;
  std::string traditional = platform::ToTraditionalChinese(
      text, platform::kCodePageGbk, platform::kCodePageAcp, kZeroReplacement, &report);
  return MarkReplacements(std::move(traditional), report);
}

std::string TraditionalToGb(const std::string& text) {
  platform::ConversionReport report;
  std::string gb = platform::ToSimplifiedChinese(text, platform::kCodePageAcp,
                                                 platform::kCodePageGbk, kZeroReplacement, &report);
  return MarkReplacements(std::move(gb), report);
}

}  // namespace qvcom
