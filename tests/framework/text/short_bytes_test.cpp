/*
 * Checks the copy and comparison of short byte runs at each length from 0 to 42. The runs come
 * from heap blocks of exactly their own size, so under AddressSanitizer an access past the end
 * fails even when the result is right.
 */
#include "framework/text/short_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each run sits at the very end of its own heap block, so that AddressSanitizer catches a read or
// write one byte past it.
std::unique_ptr<char[]> ExactBlock(const std::string& text) {
  auto block = std::make_unique<char[]>(text.size());
  text.copy(block.get(), text.size());
  return block;
}

TEST(ShortBytes, CopiesEveryLengthExactlyWithinItsRanges) {
  const std::string source = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef";
  for (size_t size = 0; size <= source.size(); ++size) {
    const std::string run = source.substr(0, size);
    const auto from = ExactBlock(run);
    // The target has no spare byte either, so an oversized write is caught as well as an oversized
    // read.
    auto to = std::make_unique<char[]>(size);
    char* end = short_bytes::Copy(to.get(), from.get(), size);
    EXPECT_EQ(end, to.get() + size);
    EXPECT_EQ(std::string(to.get(), size), run) << "size " << size;
  }
}

TEST(ShortBytes, ComparesEveryLengthAndEveryDifferingPosition) {
  const std::string source = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef";
  for (size_t size = 0; size <= source.size(); ++size) {
    const std::string run = source.substr(0, size);
    const auto a = ExactBlock(run);
    const auto b = ExactBlock(run);
    EXPECT_TRUE(short_bytes::Same({a.get(), size}, {b.get(), size})) << "size " << size;
    for (size_t at = 0; at < size; ++at) {
      std::string other = run;
      // Flipping one bit guarantees a different byte at this position while the length stays
      // equal.
      other[at] ^= 0x20;
      const auto c = ExactBlock(other);
      EXPECT_FALSE(short_bytes::Same({a.get(), size}, {c.get(), size}))
          << "size " << size << " at " << at;
    }
  }
  // Here one text is a prefix of the other, so the lengths alone must decide.
  EXPECT_FALSE(short_bytes::Same("ACCNBR", "ACCNB"));
  EXPECT_FALSE(short_bytes::Same("", "A"));
}

}  // namespace
