// What the calls read of the thread's language objects, declared without their headers: the
// language converter and the codec each name their two directions in the same namespace, so a
// file of this layer includes the codec's headers and reaches the language objects through here.
#pragma once

#include <string>

#include "comm/text/key_value_text.h"

namespace qvcom {

class LanguageConverter;
class SysProperty;

std::string ConvertWithLanguageConverter(const LanguageConverter& converter,
                                         const std::string& text, int direction);
bool IsSignDefined(const SysProperty& properties, const std::string& transaction);
TextMap SignDefinition(const SysProperty& properties, const std::string& transaction);

}  // namespace qvcom
