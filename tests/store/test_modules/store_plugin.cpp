// A business plug-in for the store's tests that calls the store back while the store calls it:
// CallFunc stores its second text as a String under the key its first text names (gdm ordinal
// 161), reads it back (160) and returns "stored:" + the text read. It finds gdm among the
// process's loaded modules and binds it by ordinal only.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdm/gdm_ordinals.h"
#include "qvplatform/modules.h"

namespace {

template <typename Fn>
Fn StoreEntry(uint32_t ordinal) {
  platform::ModuleHandle store = platform::FindLoadedModule("gdm.dll");
  return store != nullptr ? reinterpret_cast<Fn>(platform::BindByOrdinal(store, ordinal)) : nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t CallFunc(uintptr_t first,
                                                                   uintptr_t second,
                                                                   uintptr_t third,
                                                                   char* errorText) {
  auto set = StoreEntry<gdm::SetStringFn>(gdm::kSetString);
  auto get = StoreEntry<gdm::GetStringFn>(gdm::kGetString);
  auto release = StoreEntry<gdm::FreeStoreBufferFn>(gdm::kFreeStoreBuffer);
  if (set == nullptr || get == nullptr || release == nullptr) {
    std::strcpy(errorText, "store not found");
    return -5;
  }
  const char* key = reinterpret_cast<const char*>(first);
  const char* value = reinterpret_cast<const char*>(second);
  if (set(key, value, static_cast<int32_t>(std::strlen(value)), errorText) != 0) return -2;
  char* data = nullptr;
  uint32_t length = 0;
  if (get(key, &data, &length, errorText) != 0) return -3;
  const std::string result = "stored:" + std::string(data, length);
  release(data);
  char* buffer = static_cast<char*>(std::malloc(result.size() + 1));
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  *reinterpret_cast<char**>(third) = buffer;
  return 0;
}

extern "C" __attribute__((visibility("default"))) void FreeBuffer(void* buffer) {
  std::free(buffer);
}
