// Export marker of libQVPlatform.so. The library is built with hidden visibility; only what
// carries QVP_API (and matches the version script) is visible to the other modules.
#pragma once

#if defined(QVP_BUILDING)
#define QVP_API __attribute__((visibility("default")))
#else
#define QVP_API
#endif
