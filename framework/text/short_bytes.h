// Copying, comparing and classifying short byte runs (the names and values of packet fields, mostly
// a few bytes long) inline: a call of memcpy or memcmp costs more than such a run's bytes. Runs of
// up to 16 bytes are moved in at most two overlapping fixed-size pieces (copies of up to 32 bytes
// in two vector pieces where there is SSE2); longer ones go to the C library. Every read and
// write stays inside the given ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace short_bytes {

namespace detail {

template <typename Word>
inline Word Load(const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

template <typename Word>
inline void Store(char* to, Word word) {
  std::memcpy(to, &word, sizeof word);
}

// Two pieces of a word each, the second ending at the run's end: the pieces overlap when the run
// is shorter than two words.
template <typename Word>
inline void CopyTwo(char* to, const char* from, size_t size) {
  const Word head = Load<Word>(from);
  const Word tail = Load<Word>(from + size - sizeof(Word));
  Store(to, head);
  Store(to + size - sizeof(Word), tail);
}

template <typename Word>
inline bool SameTwo(const char* a, const char* b, size_t size) {
  return ((Load<Word>(a) ^ Load<Word>(b)) |
          (Load<Word>(a + size - sizeof(Word)) ^ Load<Word>(b + size - sizeof(Word)))) == 0;
}

}  // namespace detail

// Copies size bytes from `from` to `to` (the ranges must not overlap); returns the end of the
// bytes written.
inline char* Copy(char* to, const char* from, size_t size) {
  if (size >= 8) {
    if (size > 16) {
#if defined(__SSE2__)
      // Names and values of up to 32 bytes (most of the rest) in two pieces of sixteen.
      if (size <= 32) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + size - 16), tail);
        return to + size;
      }
#endif
      std::memcpy(to, from, size);
    } else {
      detail::CopyTwo<uint64_t>(to, from, size);
    }
  } else if (size >= 4) {
    detail::CopyTwo<uint32_t>(to, from, size);
  } else if (size > 0) {
    // One, two or three bytes: the first, the middle and the last (some of them the same byte).
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
  return to + size;
}

inline char* Copy(char* to, std::string_view from) { return Copy(to, from.data(), from.size()); }

// Whether the two texts hold the same bytes.
inline bool Same(std::string_view a, std::string_view b) {
  const size_t size = a.size();
  if (size != b.size()) return false;
  if (size >= 8) {
    if (size > 16) return std::memcmp(a.data(), b.data(), size) == 0;
    return detail::SameTwo<uint64_t>(a.data(), b.data(), size);
  }
  if (size >= 4) return detail::SameTwo<uint32_t>(a.data(), b.data(), size);
  for (size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Whether any byte of the text has its high bit set (a byte of a multi-byte character). Words of
// eight bytes at a time; the last word, and a text of four to seven bytes, are read as
// overlapping pieces.
inline bool AnyHigh(std::string_view text) {
  constexpr uint64_t kHigh64 = 0x8080808080808080ULL;
  constexpr uint32_t kHigh32 = 0x80808080U;
  const char* p = text.data();
  const size_t size = text.size();
  if (size >= 8) {
    uint64_t seen = detail::Load<uint64_t>(p + size - 8);
    for (size_t i = 0; i + 8 <= size; i += 8) seen |= detail::Load<uint64_t>(p + i);
    return (seen & kHigh64) != 0;
  }
  if (size >= 4) {
    return ((detail::Load<uint32_t>(p) | detail::Load<uint32_t>(p + size - 4)) & kHigh32) != 0;
  }
  unsigned char seen = 0;
  for (size_t i = 0; i < size; ++i) seen |= static_cast<unsigned char>(p[i]);
  return (seen & 0x80) != 0;
}

}  // namespace short_bytes
