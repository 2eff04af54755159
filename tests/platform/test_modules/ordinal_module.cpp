// A small module for the module loader's tests: two entries by ordinal through QvProcByOrdinal
// and one C entry by name.
#include <cstdint>

namespace {

int32_t Twice(int32_t value) { return 2 * value; }
int32_t Negate(int32_t value) { return -value; }

struct OrdinalEntry {
  unsigned ordinal;
  void* entry;
};

const OrdinalEntry kOrdinals[] = {
    {1, reinterpret_cast<void*>(&Twice)},
    {7, reinterpret_cast<void*>(&Negate)},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t QvTestAdd(int32_t a, int32_t b) {
  return a + b;
}

extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  for (const OrdinalEntry& row : kOrdinals) {
    if (row.ordinal == ordinal) return row.entry;
  }
  return nullptr;
}
