#include "framework/files/elf_section.h"

#include <elf.h>

#include <cstdint>
#include <cstring>

namespace {

// The fields of a section header that the search needs, in the widths of either class.
struct Section {
  uint32_t name = 0;
  uint32_t type = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

template <typename T>
bool ReadAt(std::string_view file, uint64_t offset, T* out) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(out, file.data() + offset, sizeof(T));
  return true;
}

template <typename Ehdr, typename Shdr>
std::optional<std::string_view> Find(std::string_view file, std::string_view name) {
  Ehdr header;
  if (!ReadAt(file, 0, &header) || header.e_shentsize != sizeof(Shdr)) return std::nullopt;
  const auto sectionAt = [&](uint64_t index, Section* section) {
    Shdr raw;
    if (!ReadAt(file, header.e_shoff + index * sizeof(Shdr), &raw)) return false;
    *section = {raw.sh_name, raw.sh_type, raw.sh_offset, raw.sh_size};
    return true;
  };
  uint64_t count = header.e_shnum;
  uint64_t namesIndex = header.e_shstrndx;
  if (count == 0 || namesIndex == SHN_XINDEX) {
    // Many sections: section 0 holds the real count (sh_size) and name index (sh_link).
    Shdr raw;
    if (header.e_shoff == 0 || !ReadAt(file, header.e_shoff, &raw)) return std::nullopt;
    if (count == 0) count = raw.sh_size;
    if (namesIndex == SHN_XINDEX) namesIndex = raw.sh_link;
  }
  if (header.e_shoff == 0 || count == 0 || namesIndex >= count) return std::nullopt;
  if (count > file.size() / sizeof(Shdr)) return std::nullopt;
  Section names;
  if (!sectionAt(namesIndex, &names) || names.offset > file.size() ||
      names.size > file.size() - names.offset) {
    return std::nullopt;
  }
  const std::string_view nameTable = file.substr(names.offset, names.size);
  for (uint64_t i = 1; i < count; ++i) {
    Section section;
    if (!sectionAt(i, &section) || section.name >= nameTable.size()) continue;
    const std::string_view rest = nameTable.substr(section.name);
    const std::string_view sectionName = rest.substr(0, rest.find('\0'));
    if (sectionName != name || section.type == SHT_NOBITS) continue;
    if (section.offset > file.size() || section.size > file.size() - section.offset) {
      return std::nullopt;
    }
    return file.substr(section.offset, section.size);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> FindElfSection(std::string_view file, std::string_view name) {
  if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
      file[EI_DATA] != ELFDATA2LSB) {
    return std::nullopt;
  }
  if (file[EI_CLASS] == ELFCLASS64) return Find<Elf64_Ehdr, Elf64_Shdr>(file, name);
  if (file[EI_CLASS] == ELFCLASS32) return Find<Elf32_Ehdr, Elf32_Shdr>(file, name);
  return std::nullopt;
}
