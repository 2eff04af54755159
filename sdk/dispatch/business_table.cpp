/*
 * Makes the texts a dispatch table needs: the refusal of an unserved name and the host code
 * derived from a served one.
 */
#include "sdk/dispatch/business_table.h"

namespace {

constexpr size_t kNamePrefixLength = 3;

}  // namespace

QVString UnsupportedFunctionMessage(std::string_view module, UnsupportedWording wording,
                                    const QVString& name) {
  const std::string moduleWord(module);
  switch (wording) {
    case UnsupportedWording::kModule:
      return "Function is not supported by " + moduleWord + " Module. FuncName=" + name;
    case UnsupportedWording::kModuleJoined:
      return "Function is not supported by " + moduleWord + " Module.FuncName=" + name;
    case UnsupportedWording::kBare:
      // A value outside the enumeration also reaches the wording without a module.
      break;
  }
  return "Function is not supported.FuncName=" + name;
}

QVString NameAsHostCode(const QVString& name) { return name; }

QVString NameWithoutPrefix(const QVString& name) {
  // substr throws when its start lies beyond the end, as with a two-character name.
  return name.size() <= kNamePrefixLength ? QVString() : QVString(name.substr(kNamePrefixLength));
}
