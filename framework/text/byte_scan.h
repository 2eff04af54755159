// Finding bytes in a run sixteen at a time, where the processor has the vector instructions for
// it (SSE2, part of every x86-64 processor), and one at a time elsewhere. The packet reader and
// writer spend most of their time looking for a few markup bytes in short names and values.
//
// Every function reads only the bytes of the range it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/text/short_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byte_scan {

// The first byte of [p, end) equal to one of a, b, c, d; end when there is none.
inline const char* FindAnyOf(const char* p, const char* end, char a, char b, char c, char d) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  const __m128i vd = _mm_set1_epi8(d);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, vd)));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; p != end; ++p) {
    const char x = *p;
    if (x == a || x == b || x == c || x == d) return p;
  }
  return end;
}

// How many bytes of [p, end) equal c.
inline size_t Count(const char* p, const char* end, char c) {
  size_t count = 0;
#if defined(__SSE2__)
  const __m128i vc = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The bits of the mask one by one: the byte counted is mostly rare.
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vc))); mask != 0;
         mask &= mask - 1) {
      ++count;
    }
  }
#endif
  for (; p != end; ++p) count += *p == c ? 1 : 0;
  return count;
}

#if defined(__SSE2__)
// The bytes of a run of 1 to 16 bytes in one vector; lanes beyond the run hold repeats of the
// run's own bytes, so that whether any lane, or every lane, passes a test answers for the run.
// Reads only the run (in at most two overlapping pieces).
inline __m128i LoadShort(const char* p, size_t size) {
  if (size == 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if (size >= 8) {
    return _mm_set_epi64x(short_bytes::detail::Load<int64_t>(p + size - 8),
                          short_bytes::detail::Load<int64_t>(p));
  }
  if (size >= 4) {
    const int32_t head = short_bytes::detail::Load<int32_t>(p);
    const int32_t tail = short_bytes::detail::Load<int32_t>(p + size - 4);
    return _mm_set_epi32(tail, head, tail, head);
  }
  // One to three bytes: the first, the middle and the last (some of them the same byte).
  const auto byte = [p](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(p[i]));
  };
  const uint32_t word = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16 | byte(0) << 24;
  return _mm_set1_epi32(static_cast<int32_t>(word));
}

// Calls visit(block) for the bytes of a run of at least one byte, sixteen at a time: whole
// blocks, then the last sixteen bytes (overlapping the block before), or one short block (see
// LoadShort) for a run of fewer than sixteen.
template <class Visit>
inline void ForEachBlock(const char* p, size_t size, Visit&& visit) {
  if (size <= 16) {
    visit(LoadShort(p, size));
    return;
  }
  const char* last = p + size - 16;
  for (; p < last; p += 16) visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last)));
}
#endif

}  // namespace byte_scan
