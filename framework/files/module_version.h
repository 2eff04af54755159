// CModuleVersion: the version resource of a module file, read from its ".qvversion" section
// (written by qv_add_module, see cmake/QvModule.cmake) without loading the module: the fixed
// version block and, by name, the string values of the file's first language and code page.
//
//   CModuleVersion version;
//   if (version.Load(path.c_str())) name = version.GetValue("ProductName");
//
// A file without the section (or no ELF file at all) has no version: Load gives false. Files are
// read through the platform's file-system seam. An object belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/types/qv_string.h"
#include "qvplatform/file_system.h"

// The fixed file-version record, thirteen 32-bit values in this order (52 bytes).
struct VsFixedFileInfo {
  uint32_t dwSignature = 0;
  uint32_t dwStrucVersion = 0;
  uint32_t dwFileVersionMS = 0;
  uint32_t dwFileVersionLS = 0;
  uint32_t dwProductVersionMS = 0;
  uint32_t dwProductVersionLS = 0;
  uint32_t dwFileFlagsMask = 0;
  uint32_t dwFileFlags = 0;
  uint32_t dwFileOS = 0;
  uint32_t dwFileType = 0;
  uint32_t dwFileSubtype = 0;
  uint32_t dwFileDateMS = 0;
  uint32_t dwFileDateLS = 0;
};

inline constexpr uint32_t kVersionSignature = 0xFEEF04BD;

class CModuleVersion : public VsFixedFileInfo {
 public:
  explicit CModuleVersion(platform::FileSystem& fileSystem = platform::DefaultFileSystem())
      : fs_(fileSystem) {}
  virtual ~CModuleVersion() = default;
  CModuleVersion(const CModuleVersion&) = delete;
  CModuleVersion& operator=(const CModuleVersion&) = delete;

  // True when the file's version resource was read and its fixed block carries the signature
  // 0xFEEF04BD. Language and code page come from the first translation entry; without one they
  // keep their earlier values (0 for a new object).
  bool Load(const char* fileName);

  // Load for a file that may be hostile (one of the plug-in folder, say), at a bounded cost
  // whatever the file is: it is opened without following a symbolic link and only a regular file
  // is read, and of it only the ELF headers, the section names compared and the version section;
  // a version section or section-header table larger than `maxSection` bytes counts as none.
  static constexpr uint64_t kMaxVersionSection = 64 * 1024;
  bool LoadBounded(const char* fileName, uint64_t maxSection = kMaxVersionSection);

  // The string value of that name in the block of the language and code page
  // ("\StringFileInfo\080403a8\FileVersion"), or empty.
  QVString GetValue(const QVString& name) const;

  // "\StringFileInfo\%04x%04x\<name>".
  static std::string StringPath(uint16_t language, uint16_t codePage, const std::string& name);

  uint16_t language = 0;
  uint16_t codePage = 0;

 private:
  // Reads the version resource from the bytes of the ".qvversion" section.
  bool Parse(std::string_view section);

  platform::FileSystem& fs_;
  // Every "path=value" line of the resource; null until a resource was read.
  std::unique_ptr<std::map<std::string, std::string>> versionData_;
};
