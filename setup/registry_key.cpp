/*
 * Writes single string values and whole trees of keys to the registry, and lets the user decide
 * what a failure means. A CRegistryKey holds no system handle, only a root, a path and the flag
 * `opened`, which decides whether reads and deletes are tried and whether SetString must create
 * the key first. WriteRegistryTree walks the XML siblings, calls itself for sub-keys and makes a
 * new CRegistryKey for each value. An Abort in a box travels up through that recursion as false,
 * and values written before it stay written.
 */
#include "setup/registry_key.h"

#include "qvplatform/literal_text.h"
#include "qvplatform/paths.h"
#include "setup/setup_boxes.h"
#include "setup/xml/xml_node.h"

namespace {

// Abort, Retry (the default) or Ignore after a failed registry call.

}  // namespace

CRegistryKey::CRegistryKey(platform::RegRoot root, const std::string& subKey, uint32_t valueType,
                           platform::Registry& registry)
    : valueType(valueType), registry_(registry), root_(root), subKey_(subKey) {
  // Any status but kOk counts as not open. Later only Create changes the flag.
  opened = registry_.KeyExists(root_, subKey_) == platform::RegStatus::kOk;
}

bool CRegistryKey::Create() {
  if (registry_.CreateKey(root_, subKey_) != platform::RegStatus::kOk) return false;
  opened = true;
  return true;
}

bool CRegistryKey::SetString(const std::string& valueName, const std::string& text) {
  if (!opened && !Create()) {
    switch (AskAbortRetryIgnore(platform::Cp936(u8"创建注册表键值失败！"))) {
      case platform::MessageBoxButton::kRetry:
        return SetString(valueName, text);
      // Leaves the switch and tries the write although the key was not created, so a second box
      // may follow for the same value.
      case platform::MessageBoxButton::kIgnore:
        break;
      default:
        return false;
    }
  }
  if (registry_.SetValue(root_, subKey_, platform::RegValue::Sz(valueName, text)) ==
      platform::RegStatus::kOk) {
    return true;
  }
  switch (AskAbortRetryIgnore(platform::Cp936(u8"写注册表失败！"))) {
    case platform::MessageBoxButton::kRetry:
      return SetString(valueName, text);
    case platform::MessageBoxButton::kIgnore:
      // True here means "carry on", not "written": a caller cannot tell a skipped value from a
      // stored one.
      return true;
    default:
      return false;
  }
}

std::string CRegistryKey::GetString(const std::string& valueName) {
  platform::RegValue value;
  if (!opened ||
      registry_.QueryValue(root_, subKey_, valueName, &value) != platform::RegStatus::kOk) {
    // Stays set once raised; a later successful read does not clear it.
    failed = true;
    return {};
  }
  valueType = value.type == platform::RegType::kSz ? kRegSz : 4;
  const std::string text = value.ToText();
  // With no zero byte find gives npos and the whole text is kept; "ab\0cd" gives "ab".
  return text.substr(0, text.find('\0'));
}

bool CRegistryKey::DeleteValue(const std::string& valueName) {
  if (!opened) return true;
  if (valueName.empty()) return false;
  return registry_.DeleteValue(root_, subKey_, valueName) == platform::RegStatus::kOk;
}

platform::RegRoot GetRootKey(const std::string& name) {
  struct RootName {
    std::string_view name;
    platform::RegRoot root;
  };
  static constexpr RootName kRoots[] = {
      {"HKEY_LOCAL_MACHINE", platform::kHKeyLocalMachine},
      {"", platform::kHKeyLocalMachine},
      {"HKEY_CLASSES_ROOT", kHKeyClassesRoot},
      {"HKEY_CURRENT_USER", platform::kHKeyCurrentUser},
      {"HKEY_USER", kHKeyUsers},
      {"HKEY_CURRENT_CONFIG", kHKeyCurrentConfig},
  };
  for (const RootName& entry : kRoots) {
    if (entry.name == name) return entry.root;
  }
  return platform::kHKeyLocalMachine;
}

bool WriteRegistryTree(std::string keyPath, const XML::Node* firstNode, platform::RegRoot root,
                       platform::Registry& registry) {
  // Each level adds its own separator: from "SOFTWARE\X" an element Y with child elements passes
  // down "SOFTWARE\X\Y", which becomes "SOFTWARE\X\Y\" there.
  if (keyPath.empty() || keyPath.back() != '\\') keyPath += '\\';
  for (const XML::Node* node = firstNode; node != nullptr; node = node->nextSibling.get()) {
    if (node->kind != XML::NODE_ELEMENT) continue;
    if (node->hasElementChildren()) {
      if (!WriteRegistryTree(keyPath + node->name, node->firstChild.get(), root, registry)) {
        return false;
      }
      continue;
    }
    std::string valueName = node->getAttribute("Name");
    if (valueName.empty()) valueName = node->name;
    const std::string data = node->getText();
    // Made anew for each value, so the existence test runs again and finds a key that an earlier
    // sibling created.
    CRegistryKey key(root, keyPath, kRegSz, registry);
    if (valueName == "Default") {
      if (data.empty()) {
        key.Create();
      } else if (!key.SetString("", data)) {
        return false;
      }
    } else if (!key.SetString(valueName, data)) {
      return false;
    }
  }
  return true;
}
