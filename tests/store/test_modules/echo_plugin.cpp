// A business plug-in for the store's tests: CallFunc joins its two texts with "|" and returns the
// result in a buffer of its own; "fail" as the first text makes it fail with its own message.
// FreeBuffer counts the buffers it gets back (read through EchoFreedCount).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
std::atomic<int32_t> g_freed{0};
}

extern "C" __attribute__((visibility("default"))) int32_t CallFunc(uintptr_t first,
                                                                    uintptr_t second,
                                                                    uintptr_t third,
                                                                    char* errorText) {
  const std::string a = reinterpret_cast<const char*>(first);
  const std::string b = reinterpret_cast<const char*>(second);
  if (a == "fail") {
    std::strcpy(errorText, "echo refused: fail");
    return 7;
  }
  const std::string joined = a + "|" + b;
  char* buffer = static_cast<char*>(std::malloc(joined.size() + 1));
  std::memcpy(buffer, joined.c_str(), joined.size() + 1);
  *reinterpret_cast<char**>(third) = buffer;
  return 0;
}

extern "C" __attribute__((visibility("default"))) void FreeBuffer(void* buffer) {
  std::free(buffer);
  ++g_freed;
}

extern "C" __attribute__((visibility("default"))) int32_t EchoFreedCount() { return g_freed; }
