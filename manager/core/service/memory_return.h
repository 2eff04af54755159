// Gives the memory that large requests took back to the system once they are served. Left to
// itself the allocator raises its threshold for mapping blocks apart after the first large block
// is freed, and keeps later large blocks in its per-thread arenas, whose free tops it never
// returns: several large requests at once would leave their bodies' memory resident for good.
// So blocks from kLargeRequestBytes on are mapped apart, and unmapped when freed, and what is
// left free in the arenas after a large request is trimmed.
#pragma once

#include <cstddef>

// Requests from this many bytes on are followed by a trim, and blocks from this size on are
// mapped apart.
inline constexpr size_t kLargeRequestBytes = 1 << 20;

// Fixes the allocator's threshold for mapping blocks apart at kLargeRequestBytes (process-wide,
// once; later calls do nothing). Called when a service starts.
void KeepLargeBlocksApart();

// Trims the allocator's free memory when the request took kLargeRequestBytes or more; call it
// once the request's buffers are freed.
void ReturnMemoryAfterRequest(size_t request_bytes);
