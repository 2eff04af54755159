#include "manager/core/plugins/plugin_files.h"

#include <openssl/evp.h>

#include "framework/config/registry_helpers.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/plugins/t_qv_plugin.h"
#include "qvplatform/ascii.h"
#include "qvplatform/registry.h"

namespace manager {
namespace {

constexpr std::string_view kModuleSuffix = ".so";

std::string DigestsKey() { return OptionsKey(kManagerAppName) + "\\" + kPluginDigestsKey; }

}  // namespace

std::string PluginFolderPath() {
  const std::string install = ReadInstallPath(kManagerAppName);
  return install.empty() ? std::string() : install + "Plugin\\";
}

bool IsPluginFileName(std::string_view name) {
  if (name.size() <= kModuleSuffix.size() || name.front() == '.' ||
      name.substr(name.size() - kModuleSuffix.size()) != kModuleSuffix) {
    return false;
  }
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
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0F];
  }
  return text;
}

void RecordPluginDigest(const std::string& name, const std::string& digest) {
  RegistryValueMap values;
  values[name] = digest;
  WriteReg(platform::kHKeyLocalMachine, DigestsKey(), values);
}

std::string RecordedPluginDigest(const std::string& name) {
  return ReadRegValue(platform::kHKeyLocalMachine, DigestsKey(), name);
}

void CheckPluginFile(const std::string& name, platform::FileSystem& fs) {
  if (!IsPluginFileName(name)) throw TException("SDKM243  ;" + name);
  const std::string recorded = RecordedPluginDigest(name);
  std::string bytes;
  const platform::FsStatus read = fs.ReadFile(PluginFolderPath() + name, &bytes);
  if (!read.ok()) throw TException(read.error());
  if (recorded.empty() || Sha256Hex(bytes) != recorded) throw TException("SDKM244  ;" + name);
}

std::shared_ptr<ConversionPlugin> LoadCheckedPlugin(const std::string& name) {
  CheckPluginFile(name);
  return std::make_shared<TQVPlugin>(name);
}

}  // namespace manager
