// The installer's registry routines over the process's registry (qvplatform/registry.h): one key
// opened at construction, string values written with the installer's Abort/Retry/Ignore boxes,
// the root-key names of Setup.xml and the key trees it describes.
//
// Runs on the installer's window thread (the boxes are modal). Not shared between threads.
#pragma once

#include <cstdint>
#include <string>

#include "qvplatform/registry.h"

namespace XML {
class Node;
}

// Value types, as Windows numbers them.
inline constexpr uint32_t kRegSz = 1;

// Root keys of Setup.xml that the registry has no file for keep Windows' numbers; a write under
// them is refused by the registry like any other failed write.
inline constexpr platform::RegRoot kHKeyClassesRoot = 0x80000000u;
inline constexpr platform::RegRoot kHKeyUsers = 0x80000003u;
inline constexpr platform::RegRoot kHKeyCurrentConfig = 0x80000005u;

class CRegistryKey {
 public:
  // Opens root\subKey when it exists (it is not created); `opened` tells whether it did.
  CRegistryKey(platform::RegRoot root, const std::string& subKey, uint32_t valueType,
               platform::Registry& registry = platform::ProcessRegistry());
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Creates the key (or opens it when it exists); true on success.
  bool Create();
  // Writes a string value; the empty name is the key's unnamed value. A key that is not open is
  // created first. A failure asks Abort/Retry/Ignore: Retry repeats the whole call, Abort gives
  // false, Ignore gives true for a failed write and goes on to the write for a failed creation.
  bool SetString(const std::string& valueName, const std::string& text);
  // The value's text up to its first zero byte; empty, with `failed` set, when the key is not
  // open or the value cannot be read.
  std::string GetString(const std::string& valueName);
  // True when the key is not open (nothing to delete); false for the empty name; otherwise
  // whether the value was deleted.
  bool DeleteValue(const std::string& valueName);

  bool opened = false;
  bool failed = false;
  uint32_t valueType;

 private:
  platform::Registry& registry_;
  platform::RegRoot root_;
  std::string subKey_;
};

// "HKEY_LOCAL_MACHINE" (and the empty text), "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
// "HKEY_USER" (no final S: the users root), "HKEY_CURRENT_CONFIG", compared exactly; any other
// text means HKEY_LOCAL_MACHINE.
platform::RegRoot GetRootKey(const std::string& name);

// Writes the key tree that starts at `firstNode` and its following siblings under root\keyPath:
// an element with child elements is a sub-key, any other element a string value named by its
// attribute "Name" (else by the element) holding its text; the name "Default" is the key's
// unnamed value, and "Default" with an empty text only creates the key. False as soon as a write
// was answered with Abort.
bool WriteRegistryTree(std::string keyPath, const XML::Node* firstNode, platform::RegRoot root,
                       platform::Registry& registry = platform::ProcessRegistry());
