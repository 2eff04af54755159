// Whether a sanitizer's allocator owns the heap (AddressSanitizer, ThreadSanitizer and the fuzz
// build). It then takes every allocation: the C library's allocator is never set up, its
// tuning and trimming calls reach memory nobody allocates from, and resident memory tells
// nothing of the program's own (freed blocks wait in the sanitizer's quarantine).
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_SANITIZED_HEAP 1
#endif
#endif
#if !defined(QV_SANITIZED_HEAP) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define QV_SANITIZED_HEAP 1
#endif

#ifdef QV_SANITIZED_HEAP
inline constexpr bool kSanitizerOwnsHeap = true;
#else
inline constexpr bool kSanitizerOwnsHeap = false;
#endif
