// Fuzz target of the ELF section finder that the module version reader uses on plug-in files:
// any bytes are a file. A section found must lie inside those bytes, and the finder must never
// read outside them (the sanitizers watch).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/files/elf_section.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (std::string_view name : {".qvversion", ".shstrtab", ""}) {
    const auto section = FindElfSection(file, name);
    if (section && (section->data() < file.data() ||
                    section->data() + section->size() > file.data() + file.size())) {
      std::abort();
    }
  }
  return 0;
}
