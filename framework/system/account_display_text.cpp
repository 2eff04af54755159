/*
 * Turns account codes into one readable line and takes single parts of such a line back to codes.
 * Building looks the names up through SysPropertyLookups and then drops the empty parts in a
 * second pass. The way back picks parts by position, so the text must still hold its earlier
 * parts, empty ones included.
 */
#include "framework/system/account_display_text.h"

#include <memory>
#include <vector>

#include "framework/packets/value_transforms.h"
#include "framework/system/sys_property_lookups.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/container_codec.h"

namespace {

constexpr char kDisplaySeparator[] = ", ";

// The module's object, or a stand-in while the module has none (the object keeps no state).
class Properties {
 public:
  Properties() {
    if (g_SysProperty == nullptr) own_ = std::make_unique<TSysProperty>("");
  }
  TSysProperty& get() { return own_ ? *own_ : *g_SysProperty; }

 private:
  std::unique_ptr<TSysProperty> own_;
};

// The text cut at separator: at least one part.
std::vector<std::string> PartsOf(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  StringToVector(text, separator, parts);
  return parts;
}

}  // namespace

std::string BuildAccountDisplayText(const std::string& branch, const std::string& account,
                                    const std::string& currency, const std::string& company,
                                    std::string separator) {
  // Declared before lookups, so the object lookups is built on is destroyed after it.
  Properties properties;
  const SysPropertyLookups lookups(properties.get());
  return BuildAccountDisplayText(lookups, branch, account, currency, company, separator);
}

std::string RemoveEmptyParts(const std::string& text, const std::string& separator) {
  std::string joined;
  for (const std::string& part : PartsOf(text, separator)) {
    if (part.empty()) continue;
    // A separator is added only once something has been joined, so with ", " the text "A, , B"
    // becomes "A, B" and a leading empty part leaves nothing behind.
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

std::string AccountDisplayText(const std::string& branch, const std::string& account,
                               const std::string& currency, const std::string& company) {
  return RemoveEmptyParts(
      BuildAccountDisplayText(branch, account, currency, company, kDisplaySeparator),
      kDisplaySeparator);
}

std::string AccountKeyBranchName(const std::string& text, const std::string& separator) {
  const std::vector<std::string> parts = PartsOf(text, separator);
  if (parts.empty()) return std::string();
  Properties properties;
  return properties.get().GetBbkNbr(parts[0]);
}

std::string AccountKeyAccountNumber(const std::string& text, const std::string& separator) {
  const std::vector<std::string> parts = PartsOf(text, separator);
  // Counted by position: "A, 1" cut at ", " gives "1", while "A" alone gives the empty text.
  return parts.size() >= 2 ? parts[1] : std::string();
}

std::string AccountKeyCurrencyName(const std::string& text, const std::string& separator) {
  const std::vector<std::string> parts = PartsOf(text, separator);
  if (parts.size() < 3) return std::string();
  Properties properties;
  return properties.get().GetCcyNbr(parts[2]);
}

std::string AccountKeyCorpName(const std::string& text, const std::string& separator) {
  const std::vector<std::string> parts = PartsOf(text, separator);
  if (parts.size() < 4) return std::string();
  // The search runs backwards, from the company name in the fourth part to its key in the stored
  // list.
  return FindKeyByValue(StoredCompanies(), parts[3]);
}
