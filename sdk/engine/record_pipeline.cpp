/*
 * Takes the records of a request through defaults, checks, transforms and number conversions
 * before the host call, and the reply's records back afterwards. CheckInputRecords first has
 * CheckInterfaceRecords refile the packet under the ITFCID names, because the interface and the
 * field formats of each section are then looked up by that name. The steps change the records in
 * place, inside the packet. Require turns a failed step into a TException: ProcessInputSection
 * catches it and returns false with the text, while ProcessOutputInterfaces lets it pass to its
 * caller.
 */
#include "sdk/engine/record_pipeline.h"

#include <string>

#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/t_exception.h"
#include "framework/config/field_definition_table.h"
#include "framework/system/field_definition_files.h"
#include "sdk/engine/default_values.h"
#include "sdk/engine/field_format.h"
#include "sdk/engine/required_fields.h"
#include "sdk/engine/transform_steps.h"
#include "sdk/engine/value_checks.h"

namespace {

constexpr char kParameterSeparator[] = "  ;";

bool IsDecimalDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A MAX_RECORD text that limits the record count; 0 for no limit (empty, not all digits, 0, or
// too large to be a limit at all).
size_t RecordLimit(const std::string& text) {
  if (!IsDecimalDigits(text)) return 0;
  size_t limit = 0;
  for (char c : text) {
    // Tested before the multiplication, so the largest limit that can come out is 1000000009,
    // which a 32-bit size_t still holds; an eleventh significant digit gives 0.
    if (limit > 100000000) return 0;
    limit = limit * 10 + static_cast<size_t>(c - '0');
  }
  return limit;
}

size_t SectionSize(const QVIniPlus& packet, const QVString& section) {
  const int size = packet.GetSectionSize(section);
  return size > 0 ? static_cast<size_t>(size) : 0;
}

// A step's refusal: the text leaves the record walk as a TException.
void Require(bool passed, const QVString& error) {
  if (!passed) throw TException(error);
}

// Steps 2.1 to 2.8 on one record.
void ProcessRecord(const EngineEnvironment& environment, QVIniPlus& request, QVProperty& record,
                   const InterfaceDefinition& definition, const FieldFormatMap& formats,
                   QVString& error) {
  // Filled before the checks and transforms, so both see these defaults; the second pass, with
  // false, works on the transformed values.
  Require(ApplyDefaultValues(environment, request, record, definition.m_vecDefaultValueDef, true,
                             error),
          error);
  Require(ApplyValueChecks(environment, record, definition.m_vecValueCheckDef, true, error), error);
  ApplyTransforms(environment, record, definition.m_vecTransformDef);
  Require(ApplyDefaultValues(environment, request, record, definition.m_vecDefaultValueDef, false,
                             error),
          error);
  Require(CheckNotNullFields(record, definition.m_vecNotNull, error), error);
  for (auto& [name, value] : record) {
    const auto format = formats.find(name);
    // Blank fields have nothing to check; whether they may be blank was settled by
    // CheckNotNullFields above.
    if (format == formats.end() || QVString(value).Trim().empty()) continue;
    DefinitionItems item;  // a field without an item is checked against an empty one
    definition.FindFieldDefinition(name, item);
    Require(CheckField(environment, name, value, format->second, item, error), error);
  }
  // Must follow the format check, which expects decimal text: in the format 15F2 the value -12.5
  // turns into 00000000000125} here. The value checks after it therefore see host texts.
  Require(ApplyNumberConversions(record, definition, formats, true, error), error);
  Require(ApplyValueChecks(environment, record, definition.m_vecValueCheckDef, false, error),
          error);
}

// The record that a section present without records gets: defaults, then the required fields.
void BuildDefaultRecord(const EngineEnvironment& environment, QVIniPlus& request,
                        const QVString& section, const InterfaceDefinition& definition,
                        QVString& error) {
  // Only the defaults that otherwise follow the transforms run here. Value checks, transforms,
  // field formats and number conversions are left out, so the values are stored just as the
  // defaults give them.
  QVProperty record;
  Require(ApplyDefaultValues(environment, request, record, definition.m_vecDefaultValueDef, false,
                             error),
          error);
  Require(CheckNotNullFields(record, definition.m_vecNotNull, error), error);
  request.PutProperty(section, record, 0);
}

// Points into the packet itself, so changes to the records reach it without being written back.
// The pointer must not be kept across a change that could move or remove the list.
QVPropertyVector* LiveRecords(QVIniPlus& packet, const QVString& section) {
  const auto found = packet.find(section);
  return found != packet.end() ? &found->second : nullptr;
}

}  // namespace

bool FindFieldFormats(const QVString& section, FieldFormatMap& formats) {
  for (const auto& [path, table] : g_mapFlddef.Snapshot()) {
    if (!table->HasSection(section)) continue;
    TIni copy(*table);  // the shared table is only read; the accessor may insert
    for (auto& [name, entry] : copy.GetSectionAsProperty(section)) formats[name] = entry;
    return true;
  }
  return false;
}

bool CheckInterfaceRecords(QVIniPlus& request, const DefinitionItemList& interfaces,
                           QVString& error) {
  // Accepted sections are gathered here and replace the request only after the loop. That keeps
  // the request whole on a refusal and drops the sections that no interface declares.
  QVIniPlus kept;
  for (const DefinitionItems& interface : interfaces) {
    const QVString name = ItemValue(interface, "ITFNAM");
    if (!request.IsSectionExist(name)) {
      // Only a missing section is judged here. One that is present without records passes and gets
      // its default record in ProcessInputSection.
      if (ItemValue(interface, "CANEMP") == "N") {
        error = "QVCN042" + std::string(kParameterSeparator) + name;
        return false;
      }
      continue;
    }
    const size_t count = SectionSize(request, name);
    const std::string& single = ItemValue(interface, "ISSING");
    if (single == "S" && count > 1) {
      error = "QVCN043" + std::string(kParameterSeparator) + name;
      return false;
    }
    const std::string& maxText = ItemValue(interface, "MAX_RECORD");
    const size_t limit = RecordLimit(maxText);
    // The limit counts only for interfaces marked "M". With MAX_RECORD "50", 50 records pass and
    // 51 are refused with the name and the text 50 in the error.
    if (single == "M" && limit > 0 && count > limit) {
      error = "QVCN067" + std::string(kParameterSeparator) + name + kParameterSeparator + maxText;
      return false;
    }
    kept.AddRecords(ItemValue(interface, "ITFCID"), request.GetVecProperty(name));
  }
  request.clear();
  request.Add(kept);
  return true;
}

bool ProcessInputSection(const EngineEnvironment& environment, QVIniPlus& request,
                         const QVString& section, const InterfaceDefinition& definition,
                         const FieldFormatMap& formats, QVString& error) {
  // Declared outside the try block so that the handler can still tell which record failed.
  size_t index = 0;
  try {
    if (SectionSize(request, section) == 0) {
      BuildDefaultRecord(environment, request, section, definition, error);
    } else {
      // The size is read again in each round, so records that a step adds to this section are
      // processed as well.
      for (; index < SectionSize(request, section); ++index) {
        // The list is looked up again for every record: a default may add records elsewhere.
        QVPropertyVector* records = LiveRecords(request, section);
        ProcessRecord(environment, request, (*records)[index], definition, formats, error);
      }
    }
  } catch (const TException& e) {
    const QVString text = e.GetMessage();
    if (SectionSize(request, section) < 2) {
      error = text;
    } else {
      // Positions are counted from 1: a failure at index 2 is reported as "SDKN005  ;3", followed
      // by the step's own text. With fewer than two records the position would say nothing, so the
      // text is passed on alone.
      error = environment.Translate(
                  "SDKN005" + std::string(kParameterSeparator) + std::to_string(index + 1), true) +
              environment.Translate(text, false);
    }
    return false;
  }
  // Runs once after the last record, so it compares the values as converted for the host. A
  // duplicate concerns several records and is reported without a position.
  QVPropertyVector* records = LiveRecords(request, section);
  QVPropertyVector none;
  return CheckUniqueFieldValues(environment, definition.m_vecUnique,
                                records != nullptr ? *records : none, error);
}

bool CheckInputRecords(const EngineEnvironment& environment, QVIniPlus& request,
                       const RequestDefinition& definition, QVString& error) {
  if (!CheckInterfaceRecords(request, definition.m_vecInterfaceIn, error)) return false;
  for (const QVString& section : request.GetSectionNames()) {
    const InterfaceDefinition* interface = definition.FindInterfaceIn(section);
    if (interface == nullptr) continue;  // every kept section is declared; defensive only
    // A new map for each section, because FindFieldFormats only adds entries and would otherwise
    // mix in the fields of the section before.
    FieldFormatMap formats;
    if (!FindFieldFormats(section, formats)) {
      error = "SDKN003" + std::string(kParameterSeparator) + section;
      return false;
    }
    if (!ProcessInputSection(environment, request, section, *interface, formats, error))
      return false;
  }
  return true;
}

void ProcessOutputInterfaces(const EngineEnvironment& environment, QVIniPlus& output,
                             const RequestDefinition& definition) {
  QVIniPlus visible;
  QVString error;
  const FieldFormatMap noFormats;
  for (const auto& [itfcid, interface] : definition.m_mapInterfaceOut) {
    if (ItemValue(interface->m_mapItems, "VISIBLE") != "Y") continue;
    QVPropertyVector none;
    QVPropertyVector* records = LiveRecords(output, itfcid);
    // An interface that the reply lacks skips the record loop and passes an empty list to
    // AddRecords.
    if (records == nullptr) records = &none;
    for (QVProperty& record : *records) {
      Require(ApplyDefaultValues(environment, output, record, interface->m_vecDefaultValueDef, true,
                                 error),
              error);
      ApplyTransforms(environment, record, interface->m_vecTransformDef);
      // Comes before the second pass of the defaults, so that these read and write decimal texts,
      // not host texts.
      Require(ApplyNumberConversions(record, *interface, noFormats, false, error), error);
      Require(ApplyDefaultValues(environment, output, record, interface->m_vecDefaultValueDef,
                                 false, error),
              error);
      // Removed last, since the defaults and transforms above may still read these fields.
      for (const std::string& field : interface->m_vecInvisibleFld) record.erase(field);
    }
    visible.AddRecords(ItemValue(interface->m_mapItems, "ITFNAM"), *records);
  }
  // The output is replaced only now, which drops the interfaces that are not visible. After an
  // exception in the loop it still carries its ITFCID section names.
  output.clear();
  output.Add(visible);
}
