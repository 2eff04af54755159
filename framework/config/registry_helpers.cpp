/*
 * Gives callers registry values as plain text and works out installation folders. Whole-key reads
 * and writes go through an opened key object, while look-ups by name ask the process registry
 * directly; each value read passes through the same cut at its first zero byte. Boolean results
 * report failure, whereas the text results show it merely as empty texts.
 */
#include "framework/config/registry_helpers.h"

#include <vector>

#include "qvplatform/application_names.h"
#include "qvplatform/ascii.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"

namespace {

// A text value is the data up to its first zero byte, as the system's readers always took it.
std::string ValueText(const platform::RegValue& value) {
  std::string text = value.ToText();
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

// The parent of the program's folder with a closing "/"; a folder without an inner "/" whole.
std::string ProgramParentFolder() {
  std::string folder = platform::ProgramFolder();
  // Without this step "/opt/qv/bin/" would be cut at its own closing slash and come back whole;
  // with it the cut falls before "bin" and gives "/opt/qv/".
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return folder;
  return folder.substr(0, slash + 1);
}

}  // namespace

bool ReadReg(platform::RegRoot root, const std::string& subkey, RegistryValueMap& values) {
  platform::RegKey key;
  if (platform::RegKey::Open(root, subkey, &key) != platform::RegStatus::kOk) return false;
  // Emptied only once the key is open, so a failed open keeps the caller's map, while a failed
  // enumeration below leaves it empty.
  values.clear();
  std::vector<platform::RegValue> stored;
  if (key.Values(&stored) != platform::RegStatus::kOk) return false;
  for (const platform::RegValue& value : stored) values[value.name] = ValueText(value);
  return true;
}

std::string ReadRegValue(platform::RegRoot root, const std::string& subkey,
                         const std::string& name) {
  platform::RegValue value;
  if (platform::ProcessRegistry().QueryValue(root, subkey, name, &value) !=
      platform::RegStatus::kOk) {
    return std::string();
  }
  return ValueText(value);
}

std::vector<std::string> ReadRegValues(platform::RegRoot root, const std::string& subkey,
                                       std::initializer_list<std::string_view> names) {
  // Sized before the look-up, so that on failure the caller still gets one empty text per name.
  std::vector<std::string> texts(names.size());
  std::vector<platform::RegValue> stored;
  if (platform::ProcessRegistry().EnumValues(root, subkey, &stored) != platform::RegStatus::kOk) {
    return texts;
  }
  size_t index = 0;
  for (std::string_view name : names) {
    for (const platform::RegValue& value : stored) {
      if (platform::AsciiEqualNoCase(value.name, name)) {
        texts[index] = ValueText(value);
        break;
      }
    }
    // Steps on without a match too, which keeps each text at the position of its name.
    ++index;
  }
  return texts;
}

bool ReadReg(platform::RegRoot root, const std::string& subkey, QVProperty& record) {
  RegistryValueMap values;
  const bool result = ReadReg(root, subkey, values);
  // Runs after a failure as well; values is then empty, so record stays as it was.
  for (const auto& [name, text] : values) record[name] = text;
  return result;
}

bool WriteReg(platform::RegRoot root, const std::string& subkey, const RegistryValueMap& values) {
  platform::RegKey key;
  if (platform::RegKey::Create(root, subkey, &key) != platform::RegStatus::kOk) return false;
  for (const auto& [name, text] : values) {
    // Nothing here rolls back the values already written.
    if (key.WriteString(name, text) != platform::RegStatus::kOk) return false;
  }
  return true;
}

std::string GetInstallPath(const std::string& appName) {
  if (platform::AsciiEqualNoCase(appName, platform::kDesktopApplicationName)) {
    return ProgramParentFolder();
  }
  return platform::InstallPathOf(appName);
}
