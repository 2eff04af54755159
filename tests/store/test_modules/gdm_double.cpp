// A stand-in of gdm for the binding's tests: it serves every ordinal of the store's header with a
// do-nothing entry, except those named in QV_DOUBLE_MISSING (a brace list of ordinals).
#include <cstdint>

#include "gdm/gdm_ordinals.h"

namespace {

constexpr uint32_t kMissing[] = QV_DOUBLE_MISSING;

uint32_t Registered() { return 1; }

bool IsMissing(unsigned ordinal) {
  for (uint32_t missing : kMissing) {
    if (missing == ordinal) return true;
  }
  return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  if (ordinal == 0 || ordinal > gdm::kLastOrdinal || IsMissing(ordinal)) return nullptr;
  return reinterpret_cast<void*>(&Registered);
}
