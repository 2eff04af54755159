// Buffers that a bound library allocated and hands to its caller: the caller copies what it needs
// and gives the buffer back through the library's own release entry at once, exactly once, so
// that no library memory outlives the call that produced it. Used by every binding that receives
// such buffers (the host communication and crypto libraries, and the manager's crypto binding).
#pragma once

#include <cstddef>
#include <string>

// The first `length` bytes of the buffer (none for a null buffer or a length that is not
// positive); the buffer is then released, null included (the libraries ignore a null buffer).
template <typename Length, typename Release>
std::string CopyAndRelease(char* buffer, Length length, Release&& release) {
  std::string bytes;
  if (buffer != nullptr && length > 0) bytes.assign(buffer, static_cast<size_t>(length));
  release(buffer);
  return bytes;
}

// The zero-terminated text of the buffer (empty for a null buffer); the buffer is then released.
template <typename Release>
std::string CopyTextAndRelease(char* buffer, Release&& release) {
  std::string text = buffer != nullptr ? std::string(buffer) : std::string();
  release(buffer);
  return text;
}
