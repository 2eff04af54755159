// QvProcByOrdinal, the one symbol libgdm.so exports: the entry of an ordinal, or null. The table
// is built once from the rows that each family defines beside its entries.
#include <array>

#include "keyed_entries.h"

namespace gdm_store {

namespace {

using EntryTable = std::array<void*, gdm::kLastOrdinal + 1>;

EntryTable BuildTable() {
  EntryTable table{};
  for (auto rows : {ContainerEntries(), PluginEntries(), TypedValueEntries(), RecordEntries(),
                    StringListEntries(), PropertyListEntries(), TableEntries(), IniEntries(),
                    IniPlusEntries()}) {
    for (const OrdinalRow& row : rows) table[row.ordinal] = row.entry;
  }
  return table;
}

const EntryTable& Table() {
  static const EntryTable table = BuildTable();
  return table;
}

}  // namespace

}  // namespace gdm_store

extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  try {
    const gdm_store::EntryTable& table = gdm_store::Table();
    return ordinal < table.size() ? table[ordinal] : nullptr;
  } catch (...) {
    return nullptr;
  }
}
