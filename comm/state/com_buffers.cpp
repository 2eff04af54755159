// Buffers handed out by the exports.
#include "comm/state/com_buffers.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qvcom {

char* NewComBuffer(std::string_view content) {
  char* buffer = static_cast<char*>(std::calloc(content.size() + 1, 1));
  if (buffer == nullptr) throw std::bad_alloc();
  // An empty view may have a null data pointer, which memcpy must not be given.
  if (!content.empty()) std::memcpy(buffer, content.data(), content.size());
  return buffer;
}

char** NewComBufferArray(size_t count) {
  // calloc may return null for a size of 0, which would look like a lack of memory, so one element
  // is the minimum.
  char** array = static_cast<char**>(std::calloc(count == 0 ? 1 : count, sizeof(char*)));
  if (array == nullptr) throw std::bad_alloc();
  return array;
}

void FreeComBuffer(char* buffer) noexcept { std::free(buffer); }

void FreeComBufferArray(char** buffers, int32_t count) noexcept {
  if (buffers == nullptr) return;
  // The count must not exceed the one the array was made with.
  for (int32_t i = 0; i < count; ++i) std::free(buffers[i]);
  std::free(buffers);
}

}  // namespace qvcom
