// The buffers the exports hand out: allocated here, one byte longer than their content and
// zero-filled behind it, given back through FreeComBuffer (ordinal 5), an array of them through
// FreeComBufferArray (ordinal 28).
//
// An out pointer always receives a fresh buffer: whatever it pointed to on entry is neither read,
// written nor freed, because the library cannot know how large a caller's buffer is. A failing
// export leaves the out pointer as it was.
#pragma once

#include <cstdint>
#include <string_view>

namespace qvcom {

// A new buffer holding the bytes and a zero byte; std::bad_alloc when there is no memory.
char* NewComBuffer(std::string_view content);
// A new array of count null pointers; std::bad_alloc when there is no memory.
char** NewComBufferArray(size_t count);

// Null is ignored.
void FreeComBuffer(char* buffer) noexcept;
// The first count elements (null ones skipped; none for a count of 0 or less), then the array.
void FreeComBufferArray(char** buffers, int32_t count) noexcept;

}  // namespace qvcom
