#include "manager/tools/settings/address_form.h"

#include "framework/common/common_helpers.h"
#include "framework/text/validators.h"
#include "framework/types/qv_string.h"

namespace manager {
namespace {

constexpr int kHighestPart = 254;

// The decimal value of a digits-only piece, capped above the highest allowed part so that a
// long run of digits cannot overflow.
int PartValue(const std::string& digits) {
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kHighestPart) return kHighestPart + 1;
  }
  return value;
}

}  // namespace

bool CheckIPAddress(const std::string& address) {
  const QVStringVector parts = QVString(address).Split(".", false);
  if (parts.size() != 4) return false;
  if (address.back() == '.') return false;
  for (const QVString& part : parts) {
    if (!IsAllDigit(part) || PartValue(part) > kHighestPart) return false;
  }
  return true;
}

void IPSettingFormCore::btnOkClick() {
  address_ = QVString(view_.Text("edAddr")).Trim();
  if (address_.empty()) {
    ShowErrorMessage("SDKM063", "");
  } else if (CheckIPAddress(address_)) {
    view_.SetModalResult(forms::kModalOk);
  } else {
    ShowErrorMessage("SDKM064", "");
  }
}

}  // namespace manager
