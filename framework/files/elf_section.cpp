/*
 * Locates a named section of an ELF image by walking its section-header table. LocateElfSection
 * checks the identification bytes and picks the 32- or 64-bit instance of Find, which reads the
 * file header, then the header table, then the candidate names. These reads go through Reader,
 * which checks the range before it calls the supplied read function. FindElfSection wraps bytes in
 * memory as such a function, so both entry points share one search.
 */
#include "framework/files/elf_section.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The fields of a section header that the search needs, in the widths of either class.
struct Section {
  uint32_t name = 0;
  uint32_t type = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// A file read through its reader, with every range checked against its size first.
class Reader {
 public:
  Reader(const ElfReadAt& read_at, uint64_t size) : read_at_(read_at), size_(size) {}

  uint64_t size() const { return size_; }
  bool Holds(uint64_t offset, uint64_t length) const {
    // Written as a subtraction because offset + length could wrap around. The first test keeps
    // size_ - offset from going below zero: with size 100, offset 90 and length 20, 20 <= 10
    // fails.
    return offset <= size_ && length <= size_ - offset;
  }
  bool Bytes(uint64_t offset, size_t length, std::string* out) const {
    return Holds(offset, length) && read_at_(offset, length, out) && out->size() == length;
  }
  template <typename T>
  bool Value(uint64_t offset, T* value) const {
    std::string bytes;
    if (!Bytes(offset, sizeof(T), &bytes)) return false;
    std::memcpy(value, bytes.data(), sizeof(T));
    return true;
  }

 private:
  // Held by reference, so the read function must outlive the Reader.
  const ElfReadAt& read_at_;
  uint64_t size_;
};

template <typename Ehdr, typename Shdr>
std::optional<ElfSectionPlace> Find(const Reader& file, std::string_view name, uint64_t max_table) {
  Ehdr header;
  // The table is later indexed in steps of sizeof(Shdr), so a file with any other entry size is
  // refused.
  if (!file.Value(0, &header) || header.e_shentsize != sizeof(Shdr)) return std::nullopt;
  uint64_t count = header.e_shnum;
  uint64_t namesIndex = header.e_shstrndx;
  if (count == 0 || namesIndex == SHN_XINDEX) {
    // Many sections: section 0 holds the real count (sh_size) and name index (sh_link).
    Shdr raw;
    if (header.e_shoff == 0 || !file.Value(header.e_shoff, &raw)) return std::nullopt;
    if (count == 0) count = raw.sh_size;
    if (namesIndex == SHN_XINDEX) namesIndex = raw.sh_link;
  }
  if (header.e_shoff == 0 || count == 0 || namesIndex >= count) return std::nullopt;
  // Bounding count by the file size also keeps the later multiplication by sizeof(Shdr) from
  // overflowing, and the offset test keeps the next subtraction valid.
  if (count > file.size() / sizeof(Shdr) || header.e_shoff > file.size()) return std::nullopt;
  // Headers that lie past the end of the file are left out, as if the file had no such sections.
  const uint64_t inside = std::min(count, (file.size() - header.e_shoff) / sizeof(Shdr));
  // The limit is tested before the table is read, so an oversized table costs no memory.
  if (namesIndex >= inside || inside > max_table / sizeof(Shdr)) return std::nullopt;
  std::string table;
  if (!file.Bytes(header.e_shoff, inside * sizeof(Shdr), &table)) return std::nullopt;
  const auto sectionAt = [&](uint64_t index) {
    Shdr raw;
    std::memcpy(&raw, table.data() + index * sizeof(Shdr), sizeof(Shdr));
    return Section{raw.sh_name, raw.sh_type, raw.sh_offset, raw.sh_size};
  };
  const Section names = sectionAt(namesIndex);
  if (!file.Holds(names.offset, names.size)) return std::nullopt;
  // Each section's name is compared by reading the name's length and its closing zero.
  const uint64_t wanted = name.size() + 1;
  // Starts at 1 because entry 0 is reserved in ELF and describes no real section.
  for (uint64_t i = 1; i < inside; ++i) {
    const Section section = sectionAt(i);
    if (section.name >= names.size) continue;
    std::string candidate;
    // For ".text" 6 bytes are read: ".text" and its zero match, while ".text1" fills all 6 and
    // differs. Near the end of the name table fewer bytes are read.
    const uint64_t length = std::min<uint64_t>(wanted, names.size - section.name);
    if (!file.Bytes(names.offset + section.name, length, &candidate)) continue;
    if (std::string_view(candidate.data(), std::strlen(candidate.c_str())) != name ||
        section.type == SHT_NOBITS) {
      continue;
    }
    if (!file.Holds(section.offset, section.size)) return std::nullopt;
    return ElfSectionPlace{section.offset, section.size};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ElfSectionPlace> LocateElfSection(const ElfReadAt& read_at, uint64_t file_size,
                                                std::string_view name, uint64_t max_table) {
  const Reader file(read_at, file_size);
  std::string ident;
  if (!file.Bytes(0, EI_NIDENT, &ident) || std::memcmp(ident.data(), ELFMAG, SELFMAG) != 0 ||
      ident[EI_DATA] != ELFDATA2LSB) {
    return std::nullopt;
  }
  if (ident[EI_CLASS] == ELFCLASS64) return Find<Elf64_Ehdr, Elf64_Shdr>(file, name, max_table);
  if (ident[EI_CLASS] == ELFCLASS32) return Find<Elf32_Ehdr, Elf32_Shdr>(file, name, max_table);
  return std::nullopt;
}

std::optional<std::string_view> FindElfSection(std::string_view file, std::string_view name) {
  const ElfReadAt in_memory = [file](uint64_t offset, size_t length, std::string* out) {
    // Needs no range check of its own, since Reader calls it only for ranges that Holds accepted.
    out->assign(file.data() + offset, length);
    return true;
  };
  const std::optional<ElfSectionPlace> place =
      LocateElfSection(in_memory, file.size(), name, std::numeric_limits<uint64_t>::max());
  if (!place) return std::nullopt;
  return file.substr(place->offset, place->size);
}
