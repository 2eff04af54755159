// The language objects behind the calls' bridge.
#include "comm/calls/language_bridge.h"

#include "comm/language/language_converter.h"
#include "comm/language/sys_property.h"

namespace qvcom {

// Each function hands its arguments to one method of the language object it is given and returns
// that method's result unchanged; no state is kept here, and exceptions pass through to the
// caller.
std::string ConvertWithLanguageConverter(const LanguageConverter& converter,
                                         const std::string& text, int direction) {
  return converter.Convert(text, direction);
}

bool IsSignDefined(const SysProperty& properties, const std::string& transaction) {
  return properties.IsSignDefined(transaction);
}

TextMap SignDefinition(const SysProperty& properties, const std::string& transaction) {
  return properties.GetSignDefSection(transaction);
}

}  // namespace qvcom
