/*
 * Reads and rewrites whole sections of a packet in place, so that callers can check an input
 * section, swap its records or strip a response before returning it.
 */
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

void ReplaceWithRecord(QVIniPlus& packet, const QVString& section, const QVProperty& record) {
  // Deleted first, because writing record 0 alone could leave later records of a longer section
  // behind.
  packet.DeleteSection(section);
  packet.PutProperty(section, record, 0);
}

void KeepOnlyInfo(QVIniPlus& packet) {
  for (auto section = packet.begin(); section != packet.end();) {
    // Continues from the iterator erase returns, as the erased one is no longer usable.
    section = section->first == "INFO" ? std::next(section) : packet.erase(section);
  }
}

}  // namespace acc_mgr
