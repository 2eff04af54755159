// The ordinal table of a module bound by ordinal: the rows its QvProcByOrdinal looks up, each the
// number a caller binds and the entry it gets. No state; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

namespace platform {

struct OrdinalRow {
  uint32_t ordinal;
  void* entry;
};

// The address of an entry function as a row holds it. Naming the contract's function type
// (OrdinalEntry<QvComInitComFn>(&InitCom)) makes the compiler check the entry's signature.
template <typename Fn>
void* OrdinalEntry(Fn fn) {
  static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                "an ordinal's entry is a function");
  return reinterpret_cast<void*>(fn);
}

// The entry of `ordinal` among `rows`, or nullptr when no row holds it.
inline void* FindOrdinalEntry(std::span<const OrdinalRow> rows, uint32_t ordinal) {
  for (const OrdinalRow& row : rows) {
    if (row.ordinal == ordinal) return row.entry;
  }
  return nullptr;
}

}  // namespace platform
