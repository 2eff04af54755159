// The generated simplified/traditional character table (chinese_variant_table.cpp, made by
// platform/tools_gen/gen_chinese_variant_table.py). Internal to the platform library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::detail {

// One character mapped to one character; both in the Basic Multilingual Plane.
struct VariantPair {
  uint16_t from;
  uint16_t to;
};

// Sorted by `from`; a character absent from a table maps to itself.
extern const VariantPair kSimplifiedToTraditional[];
extern const size_t kSimplifiedToTraditionalSize;
extern const VariantPair kTraditionalToSimplified[];
extern const size_t kTraditionalToSimplifiedSize;

}  // namespace platform::detail
