// The bridge between the callers' request and reply texts (TIniPlus form: sections of records of
// named fields) and the fixed-width package.
#include <utility>

#include "comm/records/host_pkg_opr.h"
#include "framework/config/t_ini_plus.h"
#include "qvcom/qvcom_ordinals.h"

namespace qvcom {
void CHostPkgOpr::AddFromText(const std::string& text, bool markers, bool base64) {
  TIniPlus request;
  request.LoadStream(text, markers);
  for (const std::string& section : request.ListSectionName()) {
    const TIniPlus::RecordList& records = request[section];
    for (size_t index = 0; index < records.size(); ++index) {
      SetRecordFromMap(records[index], section, static_cast<int>(index), base64);
    }
  }
}

std::string CHostPkgOpr::ToText(bool base64) const {
  TIniPlus reply;
  for (const std::string& name : InterfaceNames()) {
    TIniPlus::RecordList records;
    const int count = RecordCount(name);
    for (int index = 0; index < count; ++index) {
      FieldMap values;
      GetRecordAsMap(values, name, index, base64);
      records.push_back(std::move(values));
    }
    reply.SetVecProperty(name, records);
  }
  reply.PutField(QVCOM_CONTINUATION_SECTION, QVCOM_CONTINUATION_FIELD, HeaderFlag(), 0);
  return reply.ToStream();
}

}  // namespace qvcom
