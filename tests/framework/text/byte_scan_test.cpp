/*
 * Checks the byte search, the byte count and the SSE2 block walk for runs of many lengths, which
 * covers full 16-byte blocks as well as the shorter remainders. Each run is copied into a heap
 * block of exactly its size, so a read past the end can be detected. The block test is built only
 * where SSE2 is available.
 */
#include "framework/text/byte_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each run sits at the very end of its own heap block, so that AddressSanitizer catches a read one
// byte past it.
std::unique_ptr<char[]> ExactBlock(const std::string& text) {
  auto block = std::make_unique<char[]>(text.size());
  text.copy(block.get(), text.size());
  return block;
}

// The 62 bytes are all different and none is a byte that the tests search for. The block test
// relies on the first property, the search and count tests on the second.
const std::string kSource = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";

TEST(ByteScan, FindsTheFirstOfFourBytesAtEveryPositionOfEveryLength) {
  for (size_t size = 0; size <= kSource.size(); ++size) {
    const auto none = ExactBlock(kSource.substr(0, size));
    EXPECT_EQ(byte_scan::FindAnyOf(none.get(), none.get() + size, '<', '&', '\r', '\0'),
              none.get() + size)
        << "size " << size;
    for (size_t at = 0; at < size; ++at) {
      for (const char wanted : {'<', '&', '\r', '\0'}) {
        std::string run = kSource.substr(0, size);
        run[at] = wanted;
        // The extra hit at the end would be returned by a search that looks at the blocks in the
        // wrong order or takes the last match.
        if (at + 1 < size) run[size - 1] = '<';  // a later one does not count
        const auto block = ExactBlock(run);
        EXPECT_EQ(byte_scan::FindAnyOf(block.get(), block.get() + size, '<', '&', '\r', '\0'),
                  block.get() + at)
            << "size " << size << " at " << at;
      }
    }
  }
}

TEST(ByteScan, CountsEveryOccurrenceAtEveryLength) {
  for (size_t size = 0; size <= kSource.size(); ++size) {
    std::string run = kSource.substr(0, size);
    size_t expected = 0;
    // Marks every third byte from the first on: a run of 7 gets marks at 0, 3 and 6, so 3 are
    // expected.
    for (size_t at = 0; at < size; at += 3, ++expected) run[at] = '\0';
    const auto block = ExactBlock(run);
    EXPECT_EQ(byte_scan::Count(block.get(), block.get() + size, '\0'), expected) << "size " << size;
    EXPECT_EQ(byte_scan::Count(block.get(), block.get() + size, '~'), 0u) << "size " << size;
  }
}

#if defined(__SSE2__)
// Whether any byte, and whether every byte, of the blocks ForEachBlock gives equals c.
struct Lanes {
  bool any;
  bool every;
};

Lanes LanesEqualTo(const char* p, size_t size, char c) {
  bool any = false;
  bool every = true;
  byte_scan::ForEachBlock(p, size, [&](__m128i block) {
    // The mask has one bit for each of the 16 bytes, so 0xFFFF means that all of them matched.
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
    any = any || mask != 0;
    every = every && mask == 0xFFFF;
  });
  return {any, every};
}

TEST(ByteScan, BlocksHoldTheRunsBytesAndNoOthers) {
  // Starts at 1, because without any block the flag for "every" would just keep its initial true.
  for (size_t size = 1; size <= kSource.size(); ++size) {
    const std::string run = kSource.substr(0, size);
    const auto block = ExactBlock(run);
    // A byte just outside the run is never seen.
    const Lanes outside = LanesEqualTo(block.get(), size, kSource[size % kSource.size()]);
    // At the full length the index wraps round to 'A', which is in the run, so that one size is
    // exempt.
    EXPECT_FALSE(outside.any && size < kSource.size()) << "size " << size;
    for (size_t at = 0; at < size; ++at) {
      const Lanes lanes = LanesEqualTo(block.get(), size, run[at]);
      EXPECT_TRUE(lanes.any) << "size " << size << " at " << at;
      // As the bytes differ, a single value can fill all lanes only in a run of one. There the
      // spare lanes must repeat that byte, so zero padding would fail.
      EXPECT_EQ(lanes.every, size == 1) << "size " << size << " at " << at;
    }
    const auto same = ExactBlock(std::string(size, 'x'));
    EXPECT_TRUE(LanesEqualTo(same.get(), size, 'x').every) << "size " << size;
  }
}
#endif

}  // namespace
