/*
 * Keeps a host package as header bytes plus, per interface name, a list of fixed-width records,
 * and converts between that form and field values. A request fills the header in one constructor,
 * gains records through SetFieldValue or SetRecordFromMap, and becomes text in Build; the other
 * constructor cuts a reply text into the same members for GetFieldValue and GetRecordAsMap. Both
 * directions take a field's place and type from the borrowed definition table, which must outlive
 * the object. A reply's error code is stored while parsing and raised later by CheckError.
 */
#include "comm/records/host_pkg_opr.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "comm/codec/host_limits.h"
#include "comm/records/field_definition.h"
#include "comm/records/field_rules.h"
#include "comm/records/package_layout.h"
#include "comm/records/record_messages.h"
#include "framework/types/base64.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/application_names.h"

namespace qvcom {
namespace {

constexpr char kRecordLengthKey[] = "PkgLen";
constexpr char kPasswordPrefix = 0x0C;
constexpr char kFileDataInterface[] = "$FTPDTA$";
constexpr char kErrorInterface[] = "$ERRORMSG$";
constexpr char kErrorField[] = "ERRMSG";

struct ApplicationKind {
  std::string_view name;
  char kind;
};
constexpr ApplicationKind kApplicationKinds[] = {{platform::kSdkApplicationName, 'D'},
                                                 {platform::kDesktopApplicationName, 'C'}};
constexpr char kOtherApplication = 'U';

bool IsPasswordField(const std::string& field) { return field == "LGNPWD" || field == "NEWPWD"; }

// text into its slot, cut to the slot's width; the rest of the slot stays as it was.
void PutText(std::string& into, package::Slot slot, std::string_view text) {
  // The removed and inserted lengths are equal, so later slots keep their offsets: a 5-character
  // name replaces 5 bytes of its 43-byte slot.
  into.replace(slot.offset, std::min(text.size(), slot.width), text.substr(0, slot.width));
}

std::string_view SlotText(std::string_view from, package::Slot slot) {
  return from.substr(slot.offset, slot.width);
}

// value as width decimal digits, zero-padded; QVCM157 when it needs more.
std::string Digits(uint64_t value, size_t width) {
  // With width 4, 7 becomes "0007", while 12345 raises the error before the subtraction below
  // could wrap around.
  std::string text = std::to_string(value);
  if (text.size() > width) ThrowRecordError(kNumberTooWide);
  return std::string(width - text.size(), '0') + text;
}

// The two record bytes in front of a field, which type * looks at.
std::string_view BytesBefore(const std::string& record, const FieldDefinition& definition) {
  // Offsets 0 and 1 have no two bytes before them and give an empty view; offset 5 gives bytes 3
  // and 4. The view points into record and holds while that string is unchanged.
  if (definition.offset < 2) return std::string_view();
  return std::string_view(record).substr(static_cast<size_t>(definition.offset) - 2, 2);
}

char ApplicationKindOf(const std::string& applicationName) {
  for (const ApplicationKind& row : kApplicationKinds) {
    if (applicationName == row.name) return row.kind;
  }
  return kOtherApplication;
}

int RecordLengthOf(const FieldDefinitionTable& definitions, const std::string& interfaceName) {
  return StrUtil::ToInt(definitions.Value(interfaceName, kRecordLengthKey));
}

}  // namespace

// Starts from 203 blanks, so slots not written here stay blank, the total length among them until
// Build fills it in.
CHostPkgOpr::CHostPkgOpr(const RequestHeader& header, const FieldDefinitionTable& definitions)
    : definitions_(definitions), header_(package::kHeaderSize, ' ') {
  PutText(header_, package::kHeaderLength, package::kHeaderLengthText);
  PutText(header_, package::kMarker, package::kMarkerText);
  PutText(header_, package::kInterfaceName, header.interfaceName);
  header_[package::kFlag53] = 'N';
  header_[package::kContinuationFlag] = 'N';
  PutText(header_, package::kUserNumber, header.userNumber);
  PutText(header_, package::kDateTime, header.dateTime);
  PutText(header_, package::kReturnCode, package::kSuccess);
  // Name and version share 18 bytes: a 5-character name leaves 13 for the version. The kind byte
  // follows directly, at 184 + 18 = 202, and depends on the name alone.
  PutText(header_, package::kApplication, header.applicationName + header.applicationVersion);
  header_[package::kApplicationKind] = ApplicationKindOf(header.applicationName);
}

CHostPkgOpr::CHostPkgOpr(const std::string& package, const FieldDefinitionTable& definitions)
    : definitions_(definitions) {
  ParseReply(package);
}

// Reads strictly forward: header, interface count, directory, then the records in directory order.
// A throw here leaves the constructor, so no half-filled package comes into being.
void CHostPkgOpr::ParseReply(const std::string& text) {
  using namespace package;
  if (text.size() < kDirectoryStart) ThrowRecordError(kHeaderTooShort);
  header_ = text.substr(0, kHeaderSize);
  const std::string_view returnCode = SlotText(header_, kReturnCode);
  // An error code does not stop the parse, because CheckError may take the host's message from
  // this reply's records.
  if (returnCode != kSuccess) errorCode_ = std::string(returnCode);

  const int interfaces = StrUtil::ToInt(std::string(SlotText(text, kInterfaceCount)));
  const size_t entries = interfaces > 0 ? static_cast<size_t>(interfaces) : 0;
  if (text.size() < kDirectoryStart + kEntrySize * entries) ThrowRecordError(kDirectoryTooShort);
  // Two entries put the first record byte at 205 + 20 * 2 = 245. position never passes
  // text.size(), which keeps the subtraction in the loop's check from wrapping.
  size_t position = kDirectoryStart + kEntrySize * entries;
  for (size_t i = 0; i < entries; ++i) {
    const std::string_view entry =
        std::string_view(text).substr(kDirectoryStart + kEntrySize * i, kEntrySize);
    const std::string name = StrUtil::Trim(std::string(SlotText(entry, kEntryName)));
    if (name.empty()) continue;
    const int count = StrUtil::ToInt(std::string(SlotText(entry, kEntryCount)));
    const int length = StrUtil::ToInt(std::string(SlotText(entry, kEntryRecordLength)));
    // The host's numbers are checked in 64 bits before they size anything.
    const int64_t needed = static_cast<int64_t>(count) * static_cast<int64_t>(length);
    // A four-digit count and a six-digit length can reach 9999 * 999999 = 9998990001, beyond 32
    // bits. Signs are tested separately because two negative factors give a positive product.
    if (count < 0 || length < 0 || static_cast<uint64_t>(needed) > kMaxHostLength ||
        static_cast<uint64_t>(needed) > text.size() - position) {
      ThrowRecordError(kInterfaceDataTooShort, name);
    }
    // A name listed twice in the directory gets its later records appended behind the earlier
    // ones.
    std::vector<std::string>& records = records_[name];
    records.reserve(records.size() + static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
      records.push_back(text.substr(position, static_cast<size_t>(length)));
      position += static_cast<size_t>(length);
    }
  }
}

bool CHostPkgOpr::SetFieldValue(const std::string& interfaceName, const std::string& field,
                                const std::string& value, int index) {
  // The prefix takes up one byte of the field's width: 8 characters become 9 bytes.
  const std::string written = IsPasswordField(field) ? kPasswordPrefix + value : value;
  const int recordLength = RecordLengthOf(definitions_, interfaceName);
  if (recordLength < 1) ThrowRecordError(kWriteBadRecordLength, interfaceName);
  const std::string text = definitions_.Value(interfaceName, field);
  if (text.empty()) ThrowRecordError(kWriteUnknownField, field);
  if (text.size() > kLongestDefinition) ThrowRecordError(kWriteDefinitionTooLong, text);

  const auto found = records_.find(interfaceName);
  const size_t count = found == records_.end() ? 0 : found->second.size();
  // With two records held, indexes 0 and 1 change a record, 2 adds one, and 3 fails, so the list
  // has no gaps.
  if (index < 0 || static_cast<size_t>(index) > count) {
    ThrowRecordError(kBadRecordIndex, StrUtil::ToString(index));
  }
  const bool appending = static_cast<size_t>(index) == count;
  const FieldDefinition definition = ParseFieldDefinition(text);
  size_t limit = static_cast<size_t>(recordLength);
  // A record from a reply has the length its directory gave, which may be less than the table's,
  // so the smaller one bounds the field.
  if (!appending) limit = std::min(limit, found->second[static_cast<size_t>(index)].size());
  if (!definition.FitsIn(limit)) ThrowRecordError(kWriteBeyondRecord, interfaceName);

  std::string fresh;
  // A new record is built in fresh and joins records_ after its value has been prepared and
  // written, so a failure on the way adds nothing.
  std::string& record = appending ? (fresh = std::string(static_cast<size_t>(recordLength), ' '))
                                  : found->second[static_cast<size_t>(index)];
  // The two preceding bytes are taken as they stand now, so a type that depends on them needs the
  // earlier field written first.
  const PreparedValue prepared =
      PrepareFieldValue(definition, written, BytesBefore(record, definition));
  WriteAligned(record, definition, prepared);
  if (appending) records_[interfaceName].push_back(std::move(fresh));
  return true;
}

// Writes the fields in the section's order. When index equals the record count, the first field
// creates the record and the following ones find it there. An interface without a section is
// skipped silently.
void CHostPkgOpr::SetRecordFromMap(const FieldMap& values, const std::string& interfaceName,
                                   int index, bool decode) {
  const TIni::EntryList* entries = definitions_.Section(interfaceName);
  if (entries == nullptr) return;
  // A field that fails leaves the package as it was before the record was touched.
  const auto found = records_.find(interfaceName);
  // Inserting into a std::map leaves its iterators valid, so found still tells the handler below
  // whether the interface existed at the start.
  const size_t countBefore = found == records_.end() ? 0 : found->second.size();
  std::optional<std::string> before;
  if (index >= 0 && static_cast<size_t>(index) < countBefore) {
    before = found->second[static_cast<size_t>(index)];
  }
  try {
    for (size_t i = 1; i < entries->size(); ++i) {
      const std::string& name = (*entries)[i].first;
      const auto value = values.find(name);
      std::string text = value == values.end() ? std::string() : value->second;
      if (decode) text = Base64::Decode(text);
      SetFieldValue(interfaceName, name, text, index);
    }
  } catch (...) {
    const auto touched = records_.find(interfaceName);
    if (touched != records_.end()) {
      // Shrinking drops a record this call appended, and the saved copy undoes changes to an
      // existing one. An interface this call created is removed too, as Build would otherwise list
      // it with zero records.
      touched->second.resize(countBefore);
      if (before) touched->second[static_cast<size_t>(index)] = std::move(*before);
      if (countBefore == 0 && found == records_.end()) records_.erase(touched);
    }
    throw;
  }
}

// Directory and body grow in the same loop over the sorted map, so their orders match. The header
// is copied, so Build can be called again after more records are added.
std::string CHostPkgOpr::Build() {
  using namespace package;
  std::string directory = Digits(records_.size(), kInterfaceCount.width);
  std::string body;
  for (const auto& [name, records] : records_) {
    std::string entry(kEntrySize, ' ');
    PutText(entry, kEntryName, name);
    PutText(entry, kEntryCount, Digits(records.size(), kEntryCount.width));
    // An entry has room for one length, so the first record speaks for the whole list.
    const size_t length = records.empty() ? 0 : records.front().size();
    PutText(entry, kEntryRecordLength, Digits(length, kEntryRecordLength.width));
    directory += entry;
    for (const std::string& record : records) body += record;
  }
  std::string packageText = header_;
  PutText(packageText, kHeaderLength, kHeaderLengthText);
  packageText += directory;
  packageText += body;
  // Comes last because it counts the whole text: one interface with two 50-byte records gives 203
  // + 2 + 20 + 100 = 325, written as "00000325".
  PutText(packageText, kTotalLength, Digits(packageText.size(), kTotalLength.width));
  return packageText;
}

std::string CHostPkgOpr::GetFieldValue(const std::string& interfaceName, const std::string& field,
                                       int index, bool raw) const {
  if (RecordLengthOf(definitions_, interfaceName) < 1) {
    ThrowRecordError(kReadBadRecordLength, interfaceName);
  }
  const std::string text = definitions_.Value(interfaceName, field);
  if (text.empty()) ThrowRecordError(kReadUnknownField, field);
  const auto found = records_.find(interfaceName);
  // An empty list, which a directory count of 0 leaves behind, is reported like an absent
  // interface; a list that is merely too short gets its own message below.
  if (found == records_.end() || found->second.empty()) {
    ThrowRecordError(kNoInterfaceData, interfaceName);
  }
  if (index < 0 || static_cast<size_t>(index) >= found->second.size()) {
    ThrowRecordError(kTooFewRecords);
  }
  if (text.size() > kLongestDefinition) ThrowRecordError(kReadDefinitionTooLong, text);
  const FieldDefinition definition = ParseFieldDefinition(text);
  const std::string& record = found->second[static_cast<size_t>(index)];
  if (!definition.FitsIn(record.size())) ThrowRecordError(kReadBeyondRecord);
  const std::string bytes =
      record.substr(static_cast<size_t>(definition.offset), static_cast<size_t>(definition.length));
  if (raw) return bytes;
  return ReadFieldValue(definition, bytes, BytesBefore(record, definition));
}

void CHostPkgOpr::GetRecordAsMap(FieldMap& values, const std::string& interfaceName, int index,
                                 bool raw) const {
  const TIni::EntryList* entries = definitions_.Section(interfaceName);
  if (entries == nullptr) return;
  const bool rawForm = raw || interfaceName == kFileDataInterface;
  for (size_t i = 1; i < entries->size(); ++i) {
    const std::string& name = (*entries)[i].first;
    std::string value = GetFieldValue(interfaceName, name, index, rawForm);
    if (rawForm) value = Base64::Encode(value);
    // An empty result is left out, and an entry already in values under that name stays.
    if (!value.empty()) values[name] = std::move(value);
  }
}

// Returns 0 or throws. If message is empty and the reply has no error record either,
// GetFieldValue's own exception goes out instead.
int CHostPkgOpr::CheckError(const std::string& message) const {
  if (errorCode_.empty()) return 0;
  throw TException(message.empty() ? GetFieldValue(kErrorInterface, kErrorField, 0, false)
                                   : message);
}

int CHostPkgOpr::RecordCount(const std::string& interfaceName) const {
  const auto found = records_.find(interfaceName);
  return found == records_.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<std::string> CHostPkgOpr::InterfaceNames() const {
  std::vector<std::string> names;
  names.reserve(records_.size());
  for (const auto& entry : records_) names.push_back(entry.first);
  return names;
}

std::string CHostPkgOpr::HeaderFlag() const {
  return header_.substr(package::kContinuationFlag, 1);
}

// The header stays, so new records can be added under it and HeaderFlag keeps its answer.
void CHostPkgOpr::Clear() {
  records_.clear();
  errorCode_.clear();
}

void CHostPkgOpr::ParseRecord(const std::string& record, const TIni::EntryList& entries,
                              FieldMap& values) {
  if (entries.empty()) return;
  const int length = StrUtil::ToInt(entries.front().second);
  if (length < 0 || record.size() > static_cast<size_t>(length)) {
    ThrowRecordError(kRecordTooLong);
  }
  std::string padded = record;
  // A 7-byte record with a defined length of 10 gets 3 blanks, so fields in the missing tail can
  // still be cut out.
  padded.resize(static_cast<size_t>(length), ' ');
  // Results gather here first, so a failing field leaves the caller's map untouched. Unlike
  // GetRecordAsMap, empty values are passed on too.
  FieldMap read;
  for (size_t i = 1; i < entries.size(); ++i) {
    const FieldDefinition definition = ParseFieldDefinition(entries[i].second);
    if (!definition.FitsIn(padded.size())) ThrowRecordError(kReadBeyondRecord);
    read[entries[i].first] = ReadFieldValue(definition,
                                            padded.substr(static_cast<size_t>(definition.offset),
                                                          static_cast<size_t>(definition.length)),
                                            BytesBefore(padded, definition));
  }
  for (auto& [name, value] : read) values[name] = std::move(value);
}

}  // namespace qvcom
