#include "sdk/hostcall/module_options.h"

#include "framework/config/config_registry.h"
#include "qvplatform/registry.h"

QVString ReadOption(const QVString& name) {
  try {
    return ReadConfigRegistryKey(platform::kHKeyLocalMachine, kModuleOptionsKey, name);
  } catch (...) {
    // An unreadable key reads as an absent option (allocation failures included).
    return QVString();
  }
}
