// Finds a named section in the bytes of an ELF file (32- or 64-bit, little-endian) without
// loading it. Every offset and size is checked against the bytes, so a damaged or hostile file
// gives "not found", never a read outside them. Stateless; any thread.
#pragma once

#include <optional>
#include <string_view>

// The section's bytes, or nothing when the file is no such ELF file or has no such section (a
// section without file bytes, SHT_NOBITS, counts as none).
std::optional<std::string_view> FindElfSection(std::string_view file, std::string_view name);
