// Finds a named section of an ELF file (32- or 64-bit, little-endian) without loading it. Every
// offset and size is checked against the file's size, so a damaged or hostile file gives "not
// found", never a read outside it. Stateless; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The section's bytes, or nothing when the file is no such ELF file or has no such section (a
// section without file bytes, SHT_NOBITS, counts as none).
std::optional<std::string_view> FindElfSection(std::string_view file, std::string_view name);

// Where a section's bytes lie in its file.
struct ElfSectionPlace {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// Reads exactly `length` bytes from `offset` into `out`; false when they cannot all be read.
using ElfReadAt = std::function<bool(uint64_t offset, size_t length, std::string* out)>;

// FindElfSection for a file read in pieces, so that only its header, its section headers and
// the names compared are read: a file of `file_size` bytes whose section-header table is larger
// than `max_table` bytes counts as having no such section.
std::optional<ElfSectionPlace> LocateElfSection(const ElfReadAt& read_at, uint64_t file_size,
                                                std::string_view name, uint64_t max_table);
