/*
 * Walks a request packet from the outside in: the request's own row, its interfaces, each
 * section's fields, then each value against its field definition. The helpers answer an empty text
 * to go on or a coded message, which CheckRequestFields hands straight back. They also erase
 * entries from the caller's packet, so the order of the checks decides what later ones get to see.
 */
#include "framework/packets/request_field_check.h"

#include <set>

#include "framework/packets/field_checks.h"

namespace {

QVString Coded(const char* id, const QVString& parameter) {
  return QVString(id) + "  ;" + parameter;
}

// Steps 3 to 5: presence, removal of unknown sections, single records.
QVString CheckInterfaces(const QVPropertyVector& interfaces, QVIniPlus& packet, bool strip) {
  std::set<QVString> known;
  for (const QVProperty& row : interfaces) {
    const QVString id = row.GetValue("itfcid");
    known.insert(id);
    if (row.GetValue("canemp") == "N" && !packet.IsSectionExist(id)) return Coded("QVCN042", id);
  }
  // The interfaces were narrowed to the direction, so a section that belongs to the request only
  // in the other direction is removed here too.
  if (strip) {
    for (auto it = packet.begin(); it != packet.end();) {
      it = known.count(it->first) != 0 ? std::next(it) : packet.erase(it);
    }
  }
  for (const QVProperty& row : interfaces) {
    const QVString single = row.GetValue("issing");
    const QVString id = row.GetValue("itfcid");
    if ((single == "S" || single == "s") && packet.GetSectionSize(id) > 1) {
      return Coded("QVCN043", id);
    }
  }
  return QVString();
}

// Step 6 for one record of a section whose field rows are fields.
QVString CheckRecord(const InterfaceDefinitions& definitions, const QVPropertyVector& fields,
                     QVProperty& record, bool strip) {
  std::set<QVString> known;
  for (const QVProperty& row : fields) {
    const QVString name = row.GetValue("filnam");
    known.insert(name);
    if (row.GetValue("canemp") == "N" && record.GetValue(name).empty()) {
      return Coded("QVCN020", name);
    }
  }
  // This must follow the canemp test and precede the look-ups: an empty optional field is dropped
  // whatever strip says, so neither its name nor its value is tested.
  for (auto it = record.begin(); it != record.end();) {
    const bool drop = it->second.empty() || (strip && known.count(it->first) == 0);
    it = drop ? record.erase(it) : std::next(it);
  }
  for (const auto& [name, value] : record) {
    // Without strip an undefined name that holds a value is still in the record and fails here;
    // with strip it was erased above.
    const int row = fields.Find("filnam", name, 0, true);
    if (row < 0) return Coded("QVCN021", name);
    QVPropertyVector definition;
    if (definitions.GetFieldDefinition(fields[row].GetValue("fildid"), definition) != 0) {
      return QVString("QVCN039");
    }
    if (definition.empty()) return Coded("QVCN036", name);
    const QVProperty& first = definition.front();
    QVString message = CheckFieldOfType(
        first.GetValue("dtatyp").ToLong(), name, value, first.GetValue("maxlen").ToLong(),
        first.GetValue("minlen").ToLong(), first.GetValue("decnum").ToLong());
    if (!message.empty()) return message;
  }
  return QVString();
}

}  // namespace

QVString CheckRequestFields(const InterfaceDefinitions& definitions, const QVString& requestId,
                            QVIniPlus& packet, bool strip, const QVString& direction) {
  QVPropertyVector requestRows;
  if (definitions.GetRequestDefinition(requestId, requestRows) != 0) return QVString("QVCN040");
  if (requestRows.empty()) return QVString("QVCN041");
  QVPropertyVector interfaces;
  if (definitions.GetRequestInterfaces(requestId, "", direction, interfaces) != 0) {
    return QVString("QVCN037");
  }
  if (interfaces.empty()) return QVString();
  QVString message = CheckInterfaces(interfaces, packet, strip);
  if (!message.empty()) return message;
  for (auto& [section, records] : packet) {
    QVPropertyVector fields;
    // The look-up goes by section name, not by the request's interfaces: without strip, a section
    // foreign to the request is checked like the others if it has field rows, and otherwise ends
    // in QVCN035.
    if (definitions.GetInterfaceFields(section, "", fields) != 0) return QVString("QVCN038");
    if (fields.empty()) return Coded("QVCN035", section);
    for (QVProperty& record : records) {
      message = CheckRecord(definitions, fields, record, strip);
      if (!message.empty()) return message;
    }
  }
  return QVString();
}
