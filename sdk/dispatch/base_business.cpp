/*
 * Splits the announced list afresh on each call and searches the pieces linearly, so a manager's
 * answer follows its current FunctionList; an empty list yields one empty piece and thus matches
 * the empty name.
 */
#include "sdk/dispatch/base_business.h"

#include <algorithm>

#include "framework/types/container_codec.h"

std::vector<std::string> SplitFunctionList(const QVString& list) {
  CodecStringList names;
  StringToVector(list, kFunctionListSeparator, names);
  return names;
}

bool BaseBusiness::Supports(const QVString& name) const {
  const std::vector<std::string> names = SplitFunctionList(FunctionList());
  return std::find(names.begin(), names.end(), static_cast<const std::string&>(name)) !=
         names.end();
}

bool IsFunctionSupported(const BaseBusiness* manager, const QVString& name) {
  return manager != nullptr && manager->Supports(name);
}
