/*
 * Reads a module's version record out of a named ELF section and serves it in the shape of a
 * Windows version resource. Load takes the whole file into memory, while LoadBounded fetches only
 * the ranges it needs; both hand the section's bytes to Parse. Parse fills the fixed block, the
 * translation pair and a map of path=value lines, and GetValue later builds a path from that pair
 * to search the map. Until one load has succeeded, every lookup gives an empty string.
 */
#include "framework/files/module_version.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "framework/files/elf_section.h"

namespace {

constexpr std::string_view kSectionName = ".qvversion";
constexpr std::string_view kMagicLine = "QVVERSION 1";
constexpr char kTranslationPath[] = "\\VarFileInfo\\Translation";
constexpr uint32_t kStructureVersion = 0x00010000;
constexpr uint32_t kFlagsMask = 0x3F;

// "a.b.c.d" as the two 32-bit halves of a version (a.b high, c.d low); false when malformed.
bool ParseVersion(std::string_view text, uint32_t* high, uint32_t* low) {
  uint32_t parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.');
    // The fourth part takes all the remaining text, so "1.2.3.4.5" fails below, where the number
    // ends at a dot instead of at the end of the text.
    const std::string_view part = i < 3 ? text.substr(0, dot) : text;
    if ((i < 3 && dot == std::string_view::npos) || part.empty()) return false;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    if (error != std::errc() || end != part.data() + part.size() || parts[i] > 0xFFFF) return false;
    if (i < 3) text.remove_prefix(dot + 1);
  }
  *high = parts[0] << 16 | parts[1];
  *low = parts[2] << 16 | parts[3];
  return true;
}

// Decimal value of a key; a missing key or text that does not start with a number gives 0.
uint32_t ParseNumber(const std::map<std::string, std::string>& data, const std::string& key) {
  const auto found = data.find(key);
  uint32_t value = 0;
  if (found != data.end()) {
    std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
  }
  return value;
}

}  // namespace

std::string CModuleVersion::StringPath(uint16_t language, uint16_t codePage,
                                       const std::string& name) {
  // The longest result is 25 characters and the terminator, since a 16-bit value prints as at most
  // four hex digits.
  char block[32];
  std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", language, codePage);
  return block + name;
}

bool CModuleVersion::Load(const char* fileName) {
  std::string file;
  if (fileName == nullptr || !fs_.ReadFile(fileName, &file).ok()) return false;
  // Parse copies what it keeps into its own strings, so nothing refers to the file's bytes after
  // the return.
  const std::optional<std::string_view> section = FindElfSection(file, kSectionName);
  return section && Parse(*section);
}

bool CModuleVersion::LoadBounded(const char* fileName, uint64_t maxSection) {
  std::unique_ptr<platform::RegularFile> file;
  if (fileName == nullptr || !fs_.OpenRegularFile(fileName, &file).ok()) return false;
  const ElfReadAt readAt = [&file](uint64_t offset, size_t length, std::string* out) {
    return file->Read(offset, length, out).ok();
  };
  const std::optional<ElfSectionPlace> place =
      LocateElfSection(readAt, file->Size(), kSectionName, maxSection);
  std::string section;
  // The size is compared before the read, so a huge declared size never causes a large read; a
  // short read is refused as well.
  return place && place->size <= maxSection &&
         readAt(place->offset, static_cast<size_t>(place->size), &section) &&
         section.size() == place->size && Parse(section);
}

bool CModuleVersion::Parse(std::string_view section) {
  std::string_view text = section.substr(0, section.find('\0'));
  // Results are gathered in locals and stored only after the last check, so a failed Parse leaves
  // the object's earlier values intact.
  auto data = std::make_unique<std::map<std::string, std::string>>();
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (first) {
      if (line != kMagicLine) return false;
      first = false;
      continue;
    }
    // Splits at the first "=", so a value may contain more of them. Lines without one are skipped,
    // and a repeated key keeps its last value.
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      (*data)[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
  }
  if (first) return false;
  VsFixedFileInfo fixed;
  const auto fileVersion = data->find("FILEVERSION");
  const auto productVersion = data->find("PRODUCTVERSION");
  if (fileVersion == data->end() || productVersion == data->end() ||
      !ParseVersion(fileVersion->second, &fixed.dwFileVersionMS, &fixed.dwFileVersionLS) ||
      !ParseVersion(productVersion->second, &fixed.dwProductVersionMS, &fixed.dwProductVersionLS)) {
    return false;
  }
  fixed.dwSignature = kVersionSignature;
  fixed.dwStrucVersion = kStructureVersion;
  fixed.dwFileFlagsMask = kFlagsMask;
  fixed.dwFileType = ParseNumber(*data, "FILETYPE");
  // Assigns the whole base part, which resets to 0 the fields not set here, such as dwFileOS, from
  // an earlier load.
  static_cast<VsFixedFileInfo&>(*this) = fixed;
  const auto translation = data->find(kTranslationPath);
  // Eight hex digits, language first: "080403a8" gives 0x0804 and 0x03a8. Both are stored only
  // when both halves parse completely.
  if (translation != data->end() && translation->second.size() == 8) {
    uint16_t parsedLanguage = 0;
    uint16_t parsedCodePage = 0;
    const std::string& hex = translation->second;
    const auto a = std::from_chars(hex.data(), hex.data() + 4, parsedLanguage, 16);
    const auto b = std::from_chars(hex.data() + 4, hex.data() + 8, parsedCodePage, 16);
    if (a.ec == std::errc() && a.ptr == hex.data() + 4 && b.ec == std::errc() &&
        b.ptr == hex.data() + 8) {
      language = parsedLanguage;
      codePage = parsedCodePage;
    }
  }
  versionData_ = std::move(data);
  return dwSignature == kVersionSignature;
}

QVString CModuleVersion::GetValue(const QVString& name) const {
  if (versionData_ == nullptr) return QVString();
  // The match is exact, including case, and the path holds lower-case hex digits, so the section's
  // keys must be written the same way.
  const auto found = versionData_->find(StringPath(language, codePage, name));
  return found == versionData_->end() ? QVString() : QVString(found->second);
}
