/*
 * Reads the inserted key's type through an optional library entry, and the fingerprint PIN from
 * the settings.
 */
#include "base/dialogs/key_type.h"

#include "base/engine_objects.h"
#include "framework/bindings/t_qv_crypt.h"
#include "qvplatform/settings.h"

namespace base {

int32_t KeyType() { return Crypt().pGetKeyType != nullptr ? Crypt().pGetKeyType() : 0; }

std::string FingerprintPin() { return platform::ReadSetting("FingerprintKeyPin"); }

}  // namespace base
