/*
 * Collects class names through AppendClassChain and answers inheritance questions by an exact,
 * case-sensitive search among them.
 */
#include "vcl/object.h"

#include <algorithm>

namespace vcl {

std::vector<std::string_view> TObject::ClassChain() const {
  std::vector<std::string_view> chain;
  AppendClassChain(chain);
  return chain;
}

bool TObject::InheritsFrom(std::string_view class_name) const {
  const auto chain = ClassChain();
  return std::find(chain.begin(), chain.end(), class_name) != chain.end();
}

}  // namespace vcl
