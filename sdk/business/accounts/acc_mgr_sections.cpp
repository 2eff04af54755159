#include "sdk/business/accounts/acc_mgr_sections.h"

#include "sdk/hostcall/interface_helpers.h"

namespace acc_mgr {

bool FirstRecord(const QVIniPlus& request, const QVString& section, QVProperty& record,
                 QVString& error) {
  if (request.GetSectionSize(section) <= 0) {
    error = MissingInterfaceMessage(section);
    return false;
  }
  record = request.GetProperty(section, 0);
  return true;
}

void ReplaceSection(QVIniPlus& packet, const QVString& section, const QVPropertyVector& records,
                    bool onlyWhenFilled) {
  if (onlyWhenFilled && records.empty()) return;
  packet.SetVecProperty(section, records);
}

}  // namespace acc_mgr
