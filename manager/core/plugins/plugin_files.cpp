/*
 * Decides whether a plug-in file may be used, from its name, the digest records in the registry
 * and the bytes on disk. Loading goes through CheckPluginFile, which tests the name, then the
 * clash with the installed plug-in, then the file's digest against the recorded one, and only
 * after that is the library bound. The name test has to come first, because the name is afterwards
 * appended to the folder path unchanged. A digest has to be recorded under the same name
 * beforehand, or the file is refused.
 */
#include "manager/core/plugins/plugin_files.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "framework/config/registry_helpers.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/plugins/t_qv_plugin.h"
#include "qvplatform/ascii.h"
#include "qvplatform/registry.h"

namespace manager {
namespace {

constexpr std::string_view kModuleSuffix = ".so";

// Writes the high half of each byte first, so 0x3A becomes "3a". Both digest functions end here,
// which keeps their texts comparable character by character.
std::string HexOf(const unsigned char* bytes, unsigned int length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

// Why the plug-in file cannot be opened, as a message: no such file, no regular file (the file
// system gives no error number for a link or a special file), or the system's error number.
std::string OpenRefusal(const std::string& name, const platform::FsStatus& opened) {
  if (opened.error_number() == ENOENT) return "SDKM296  ;" + name;
  if (opened.error_number() == 0) return "SDKM297  ;" + name;
  return "SDKM299  ;" + name + " ;" + std::to_string(opened.error_number());
}

// The SHA-256 digest of a whole file, read a piece at a time.
std::string FileSha256Hex(platform::RegularFile& file, const std::string& name) {
  // The unique_ptr frees the context on every way out, the throws below included.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
    throw TException("SHA-256 digest failed");
  }
  constexpr size_t kPiece = 1 << 20;
  for (uint64_t offset = 0; offset < file.Size(); offset += kPiece) {
    std::string piece;
    // The last piece is cut to what remains: a file of 2,500,000 bytes is read as 1,048,576,
    // 1,048,576 and 402,848 bytes.
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kPiece, file.Size() - offset));
    if (const platform::FsStatus read = file.Read(offset, length, &piece); !read.ok()) {
      throw TException("SDKM299  ;" + name + " ;" + std::to_string(read.error_number()));
    }
    if (EVP_DigestUpdate(digest.get(), piece.data(), piece.size()) != 1) {
      throw TException("SHA-256 digest failed");
    }
  }
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(digest.get(), bytes, &length) != 1) {
    throw TException("SHA-256 digest failed");
  }
  return HexOf(bytes, length);
}

std::string DigestsKey() { return OptionsKey(kManagerAppName) + "\\" + kPluginDigestsKey; }

}  // namespace

std::string PluginFolderPath() {
  const std::string install = ReadInstallPath(kManagerAppName);
  return install.empty() ? std::string() : install + "Plugin\\";
}

bool IsPluginFileName(std::string_view name) {
  // The length is tested first, so that front() and the suffix position exist. It also refuses
  // ".so" alone, while "a.so" passes.
  if (name.size() <= kModuleSuffix.size() || name.front() == '.' ||
      name.substr(name.size() - kModuleSuffix.size()) != kModuleSuffix) {
    return false;
  }
  // No path separator is among the accepted characters, so the name cannot lead into another
  // folder.
  for (char c : name) {
    if (!platform::IsAsciiAlnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw TException("SHA-256 digest failed");
  }
  return HexOf(digest, length);
}

void RecordPluginDigest(const std::string& name, const std::string& digest) {
  RegistryValueMap values;
  values[name] = digest;
  WriteReg(platform::kHKeyLocalMachine, DigestsKey(), values);
}

std::string RecordedPluginDigest(const std::string& name) {
  return ReadRegValue(platform::kHKeyLocalMachine, DigestsKey(), name);
}

// The identical name passes, so the installed plug-in itself can still be checked and loaded: with
// "Bank.so" installed, "bank.so" is refused and "Bank.so" is not.
void CheckNotCaseTwinOfInstalled(const std::string& name) {
  if (std::string(GetOption(kOptPluginIntalled, false, "")) != "TRUE") return;
  const std::string installed = GetOption(kOptPlugInFile, false, "");
  if (name != installed && platform::AsciiLower(name) == platform::AsciiLower(installed)) {
    throw TException("SDKM246  ;" + name);
  }
}

// Gathers names from the records and from the folder, since a file may lie there without a record
// and a record may outlast its file. A source that cannot be read adds no names. The same name in
// the same case is no clash, so a plug-in can be downloaded again.
void CheckNotCaseTwinOfDownloaded(const std::string& name, platform::FileSystem& fs) {
  std::vector<std::string> names;
  RegistryValueMap records;
  if (ReadReg(platform::kHKeyLocalMachine, DigestsKey(), records)) {
    for (const auto& [recorded, digest] : records) names.push_back(recorded);
  }
  std::vector<platform::FolderEntry> entries;
  const std::string folder = PluginFolderPath();
  if (!folder.empty() && fs.ListFolder(folder, &entries).ok()) {
    for (const platform::FolderEntry& entry : entries) names.push_back(entry.name);
  }
  const std::string lower = platform::AsciiLower(name);
  for (const std::string& other : names) {
    if (other != name && platform::AsciiLower(other) == lower) {
      throw TException("SDKM295  ;" + name + " ;" + other);
    }
  }
}

void CheckPluginFile(const std::string& name, platform::FileSystem& fs) {
  if (!IsPluginFileName(name)) throw TException("SDKM243  ;" + name);
  CheckNotCaseTwinOfInstalled(name);
  const std::string recorded = RecordedPluginDigest(name);
  const std::string path = PluginFolderPath() + name;
  // Only a regular file, not a link, of a plug-in's size is read, a piece at a time.
  std::unique_ptr<platform::RegularFile> file;
  // The size and the digest are both taken from this one opened file, not from the path a second
  // time.
  if (const platform::FsStatus opened = fs.OpenRegularFile(path, &file); !opened.ok()) {
    throw TException(OpenRefusal(name, opened));
  }
  // Tested before any byte is read, which bounds the hashing work; a file of exactly the limit is
  // still accepted.
  if (file->Size() > kMaxPluginFileSize) {
    throw TException("SDKM298  ;" + name + " ;" + std::to_string(kMaxPluginFileSize));
  }
  // An empty record decides on its own, without hashing the file.
  if (recorded.empty() || FileSha256Hex(*file, name) != recorded) {
    throw TException("SDKM244  ;" + name);
  }
}

// The check has to precede the binding, because loading a shared library can already run its
// initialization code.
std::shared_ptr<ConversionPlugin> LoadCheckedPlugin(const std::string& name) {
  CheckPluginFile(name);
  return std::make_shared<TQVPlugin>(name);
}

}  // namespace manager
