/*
 * Converts Chinese text between simplified and traditional characters while it changes the code
 * page. The transcoder receives a per-character mapping function as a pointer, and that function
 * is a binary search in a generated table. Only the direction to traditional also passes a
 * word-level step.
 */
#include "qvplatform/chinese_variants.h"

#include <algorithm>

#include "chinese_variant_table.h"
#include "text_codec.h"
#include "traditional_words.h"

namespace platform {
namespace {

char32_t Lookup(const detail::VariantPair* table, size_t size, char32_t c) {
  // The table keys are 16 bits wide, so a larger character can have no entry.
  if (c > 0xFFFF) return c;
  const detail::VariantPair* end = table + size;
  const detail::VariantPair* found = std::lower_bound(
      table, end, c, [](const detail::VariantPair& pair, char32_t key) { return pair.from < key; });
  // lower_bound stops at the first key not below c, which may be a larger key or the end, so both
  // are ruled out.
  return found != end && found->from == c ? found->to : c;
}

}  // namespace

char32_t TraditionalOf(char32_t c) {
  return Lookup(detail::kSimplifiedToTraditional, detail::kSimplifiedToTraditionalSize, c);
}

char32_t SimplifiedOf(char32_t c) {
  return Lookup(detail::kTraditionalToSimplified, detail::kTraditionalToSimplifiedSize, c);
}

std::string ToTraditionalChinese(std::string_view text, uint32_t from_code_page,
                                 uint32_t to_code_page, const ConvertOptions& options,
                                 ConversionReport* report) {
  return detail::Transcode(text, from_code_page, to_code_page, options, report, &TraditionalOf,
                           &detail::WriteTraditionalWords);
}

std::string ToSimplifiedChinese(std::string_view text, uint32_t from_code_page,
                                uint32_t to_code_page, const ConvertOptions& options,
                                ConversionReport* report) {
  return detail::Transcode(text, from_code_page, to_code_page, options, report, &SimplifiedOf);
}

}  // namespace platform
