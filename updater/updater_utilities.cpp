/*
 * Gives the updater's units thin wrappers over the platform layer and OpenSSL, plus a few rules of
 * their own: how a version is written, which files a text mode refuses and where the common data
 * folder lies. Failures come back as false or an empty text, so callers test the result. The own
 * version is found by locating the running program first and then reading that file's version.
 */
#include "updater/updater_utilities.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

#include "framework/files/module_version.h"
#include "qvplatform/ascii.h"
#include "qvplatform/paths.h"
#include "qvplatform/text_convert.h"

namespace updater {
namespace {

std::string Hex(const unsigned char* bytes, unsigned length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    // The high half comes first: the byte 0x3A gives "3a".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string DigestHex(const EVP_MD* md, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  // OpenSSL sets length to the digest's real size, 16 bytes for MD5 and 32 for SHA-256, so the
  // text has 32 or 64 digits; a failure gives an empty text, not a partial one.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr) != 1) return {};
  return Hex(digest, length);
}

}  // namespace

std::string WideToAnsi(std::u16string_view text) {
  return platform::FromUtf16(text, platform::kCodePageAcp);
}

std::u16string AnsiToWide(std::string_view text) {
  return platform::ToUtf16(text, platform::kCodePageAcp);
}

ModuleLocation GetModuleLocation() {
  ModuleLocation location;
  const std::string full = platform::ProgramPath();
  // Both parts stay empty when the path is unknown; GetOwnProductVersion tests for this before
  // joining them into a path.
  if (full.empty()) return location;
  location.folder = std::string(platform::PathFolder(full));
  location.fileName = std::string(platform::PathFileName(full));
  return location;
}

std::string ProductVersionOf(const std::string& path, platform::FileSystem& fs) {
  CModuleVersion version(fs);
  if (!version.Load(path.c_str())) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", version.dwProductVersionMS >> 16,
                version.dwProductVersionMS & 0xFFFF, version.dwProductVersionLS >> 16,
                version.dwProductVersionLS & 0xFFFF);
  return text;
}

std::string GetOwnProductVersion() {
  const ModuleLocation self = GetModuleLocation();
  return self.fileName.empty() ? std::string() : ProductVersionOf(self.folder + self.fileName);
}

bool ReadWholeFile(platform::FileSystem& fs, const std::string& path, std::string_view mode,
                   std::string* text) {
  std::string bytes;
  if (!fs.ReadFile(path, &bytes).ok()) return false;
  const bool textMode = mode.find('b') == std::string_view::npos;
  // Mode "r" refuses a file containing CR LF while "rb" takes it; *text is changed only on
  // success.
  if (textMode && bytes.find("\r\n") != std::string::npos) return false;
  *text = std::move(bytes);
  return true;
}

bool WriteWholeFile(platform::FileSystem& fs, const std::string& path, std::string_view text) {
  return fs.WriteFile(path, text).ok();
}

bool PathExists(platform::FileSystem& fs, const std::string& path) { return fs.Exists(path); }

bool CreateFolder(platform::FileSystem& fs, const std::string& path) {
  return fs.CreateFolder(path).ok();
}

std::string GetCommonProductFolder(platform::FileSystem& fs) {
  std::string base;
  // A relative or empty XDG_DATA_HOME is passed over in favour of HOME, so the result does not
  // depend on the current folder. XDG_DATA_HOME "/data" gives "/data/ZRT/Quayview/"; without it,
  // HOME "/home/u" gives "/home/u/.local/share/ZRT/Quayview/".
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    base = platform::WithClosingSeparator(data);
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = platform::WithClosingSeparator(home) + ".local/share/";
  } else {
    return {};
  }
  const std::string folder = base + "ZRT/Quayview/";
  if (!fs.IsFolder(folder) && !fs.CreateFolder(folder).ok()) return {};
  return folder;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  return platform::AsciiLower(a) == platform::AsciiLower(b);
}

std::string MD5Hex(std::string_view text) { return DigestHex(EVP_md5(), text); }

std::string Sha256Hex(std::string_view bytes) { return DigestHex(EVP_sha256(), bytes); }

}  // namespace updater
