// A small module for the module loader's tests without ordinal entries of its own. It depends on
// the ordinal module, so that the dynamic linker's search of a handle would find that module's
// QvProcByOrdinal: the loader must not take it for this module's own.
#include <cstdint>

extern "C" int32_t QvTestAdd(int32_t a, int32_t b);

extern "C" __attribute__((visibility("default"))) int32_t QvTestPlainAdd(int32_t a, int32_t b) {
  return QvTestAdd(a, b);
}
