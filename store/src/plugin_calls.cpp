// Ordinals 5 and 6: calls of a business plug-in by module name. The plug-in's module handle is
// read from the Handle map under "PLUGIN:DESC:" + name; its "CallFunc" and "FreeBuffer" exports
// are looked up on every call, so a plug-in registered again under the same name is reached
// through its new handle. The plug-in runs on the calling thread without any store lock held, so
// that it may call the store back.
#include "keyed_entries.h"
#include "qvplatform/modules.h"
#include "store_texts.h"

namespace gdm_store {

namespace {

// The handle under the plug-in's key, inserting 0 when the key is absent.
uint64_t PluginHandle(const char* module) {
  const std::string key = std::string(gdm::kPluginKeyPrefix) + module;
  return ReadStripe(
      key, [&](auto& maps) { return ValueOnAccess<&KeyedMaps::handles>(maps, key.c_str()); });
}

void* PluginExport(uint64_t handle, const char* name) {
  auto* module = reinterpret_cast<platform::ModuleHandle>(static_cast<uintptr_t>(handle));
  return platform::BindByName(module, name);
}

int32_t CallPluginFunction(const char* module, uintptr_t first, uintptr_t second, uintptr_t third,
                           char* errorText) noexcept {
  try {
    const uint64_t handle = PluginHandle(module);
    if (handle == 0) {
      WriteErrorText(errorText, std::string(kPluginMissingText) + module);
      return -1;
    }
    auto callFunc =
        reinterpret_cast<gdm::PluginCallFuncFn>(PluginExport(handle, gdm::kPluginCallFuncName));
    if (callFunc == nullptr) {
      WriteErrorText(errorText, kPluginNoCallFuncText);
      return -1;
    }
    return callFunc(first, second, third, errorText);
  } catch (...) {
    WriteErrorText(errorText, FailureText(std::current_exception()));
    return -1;
  }
}

void FreePluginBuffer(const char* module, void* buffer) noexcept {
  ClearLastError();
  try {
    const uint64_t handle = PluginHandle(module);
    if (handle == 0) return;
    auto freeBuffer =
        reinterpret_cast<gdm::PluginFreeBufferFn>(PluginExport(handle, gdm::kPluginFreeBufferName));
    if (freeBuffer != nullptr) freeBuffer(buffer);
  } catch (...) {
    SetLastError(FailureText(std::current_exception()));
  }
}

}  // namespace

std::span<const OrdinalRow> PluginEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kCallPluginFunction, EntryAddress(&CallPluginFunction)},
      {gdm::kFreePluginBuffer, EntryAddress(&FreePluginBuffer)},
  };
  return rows;
}

}  // namespace gdm_store
