// Gives the memory that a large request took back to the system once it is served. The
// allocator keeps freed memory for later allocations, and after large blocks it raises its own
// threshold for mapping them apart, so that several large requests at once would leave their
// bodies' memory resident for good; trimming its free pages returns it.
#pragma once

#include <cstddef>

// Requests from this many bytes on are followed by a trim.
inline constexpr size_t kLargeRequestBytes = 1 << 20;

// Trims the allocator's free memory when the request took kLargeRequestBytes or more; call it
// once the request's buffers are freed.
void ReturnMemoryAfterRequest(size_t request_bytes);
