/*
 * Wraps the host calls for the managers and edits packets in place. Both pass-through functions
 * run a wrapper and hand its text to FinishPassThrough, which alone decides between failure and
 * narrowing the reply. The record operations work through references into the packet, so their
 * changes, including fields added by reading an absent one, show in the caller's data at once.
 */
#include "sdk/hostcall/interface_helpers.h"

#include <set>
#include <string>
#include <vector>

#include "sdk/hostcall/host_call_definitions.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"

namespace {

inline constexpr char kOutputDirection[] = "O";
inline constexpr char kInterfaceIdColumn[] = "itfcid";

// What a call of the wrappers ends in: -1 with the failure text, or 0 with the reply narrowed.
int FinishPassThrough(const QVString& code, QVIniPlus& reply, const QVString& result,
                      QVString& error) {
  // Assigned on success too, so an error text left from an earlier call is cleared. After a
  // failure the reply is not narrowed.
  error = result;
  if (!error.empty()) return -1;
  FilterOutputInterfaces(code, reply);
  return 0;
}

}  // namespace

QVString MissingInterfaceMessage(const QVString& section) {
  return "there is a lack of interface " + section + "!";
}

bool CheckInterfaces(const QVIniPlus& request, const QVString& sections, QVString& error) {
  for (const QVString& section : sections.Split(kInterfaceListSeparator, false)) {
    if (!request.IsSectionExist(section)) {
      error = MissingInterfaceMessage(section);
      return false;
    }
  }
  return true;
}

int PassThrough(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                bool check) {
  // The wrapper is an argument, so it has finished and filled the reply before FinishPassThrough
  // starts to filter it.
  return FinishPassThrough(code, reply, EasyComm(code, request, reply, check), error);
}

int PassThroughPaged(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                     const QVString& section, const QVString& keyField, bool check) {
  return FinishPassThrough(
      code, reply, EasyCommPaged(code, request, reply, section, keyField, "", check), error);
}

bool FilterOutputInterfaces(const QVString& code, QVIniPlus& reply) {
  QVPropertyVector rows;
  if (HostCallDefinitions().GetRequestInterfaces(code, "", kOutputDirection, rows) != 0 ||
      rows.empty()) {
    return false;
  }
  QVIniPlus outputs;
  for (const QVProperty& row : rows) {
    const auto column = row.find(kInterfaceIdColumn);
    const QVString name = column != row.end() ? column->second : QVString();
    // The element access creates the section even when the reply has no such records, whereas the
    // find on the reply adds nothing there. A name listed twice, with 3 records in the reply, ends
    // with 6. A row without the id column counts as an empty name.
    QVPropertyVector& target = outputs[name];
    const auto section = reply.find(name);
    if (section != reply.end()) {
      target.insert(target.end(), section->second.begin(), section->second.end());
    }
  }
  // The reply is cleared only now because the loop above still reads its records for each row.
  reply.clear();
  for (const auto& [name, records] : outputs) reply[name] = records;
  return true;
}

void RemoveFields(QVIniPlus& packet, const QVString& section, const QVString& fields) {
  CodecStringList names;
  StringToVector(fields, kFieldListSeparator, names);
  for (QVProperty& record : packet[section]) {
    for (const std::string& name : names) record.erase(QVString(name));
  }
}

void MarkFailedResults(QVIniPlus& reply, const QVString& section) {
  for (QVProperty& record : reply[section]) {
    // The order of the two tests matters: a record that already has a status is left alone and
    // gains no empty error field.
    if (record[kRequestStatusField].empty() && !record[kErrorTextField].empty()) {
      record[kRequestStatusField] = "FIN";
      record[kReturnFlagField] = "F";
    }
  }
}

bool CheckUniqueField(QVIniPlus& request, const QVString& section, const QVString& field,
                      QVString& error) {
  std::set<QVString> seen;
  for (QVProperty& record : request[section]) {
    // Two records that both lack the field count as duplicates, since both read as empty text. The
    // scan stops at the first repeat, so later records are not touched.
    if (!seen.insert(record[field]).second) {
      error = "SDKCM03";
      return false;
    }
  }
  return true;
}

void StripLeadingZeros(QVPropertyVector& records, const QVString& fields) {
  const QVStringVector names = fields.Split(kFieldListSeparator, false);
  for (QVProperty& record : records) {
    for (const QVString& name : names) {
      // A reference, so the result lands in the record itself: "007" becomes "7", "000" is cut to
      // nothing and becomes "0", and "-05" stays because it does not begin with a zero.
      QVString& value = record[name];
      value = StrUtil::CutStartChar(value, '0');
      if (value.empty()) value = "0";
    }
  }
}
