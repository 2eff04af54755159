/*
 * Builds the per-interface definitions of a request from the records and item groups that the flow
 * parser collected, and answers look-ups in them. BuildInterfaceDefinitions walks the input
 * records and then the output records, passing one shared set of cursors to BuildInput and
 * BuildOutput, which hand each record its groups by position. The result is therefore right only
 * if records and groups were collected in the same order. The finders and ItemValue then read
 * without adding keys.
 */
#include "sdk/definitions/request_definition.h"

#include "framework/types/container_codec.h"

namespace {

const char kNameSeparator[] = " ;";

// The next group of one kind: a record that names the container takes the group under the
// cursor and moves it on.
class GroupCursor {
 public:
  explicit GroupCursor(const DefinitionGroups& groups) : groups_(groups) {}

  // Copies the next group into target when record has the container key and a group is left.
  void TakeFor(const DefinitionItems& record, const char* container, DefinitionItemList& target) {
    const DefinitionItemList* group = Next(record, container);
    if (group != nullptr) target = *group;
  }

  // The next group when record has the container key and a group is left, else null.
  const DefinitionItemList* Next(const DefinitionItems& record, const char* container) {
    // A record without the key leaves the cursor where it is, which keeps the later records
    // aligned. With two groups and three records of which the first and third name the container,
    // the first takes group 0, the second takes nothing and the third takes group 1.
    if (record.count(container) == 0 || next_ >= groups_.size()) return nullptr;
    return &groups_[next_++];
  }

 private:
  // Held by reference, and Next returns pointers into it, so the caller's group lists must outlive
  // the cursor and stay unchanged while it is in use.
  const DefinitionGroups& groups_;
  size_t next_ = 0;
};

// Each kind advances on its own, because a record may name some containers and not others.
struct Cursors {
  GroupCursor transform;
  GroupCursor field;
  GroupCursor defaults;
  GroupCursor check;
};

// ITFNAM becomes ITFCID when it is empty; both keys are present afterwards.
void CompleteInterfaceName(DefinitionItems& record) {
  // Both references stay valid together because inserting into a std::map does not move its
  // existing entries.
  std::string& name = record["ITFNAM"];
  std::string& id = record["ITFCID"];
  if (name.empty()) name = id;
}

void SplitNames(const DefinitionItems& record, const char* key, DefinitionNameList& names) {
  const std::string& text = ItemValue(record, key);
  if (!text.empty()) StringToVector(text, kNameSeparator, names);
}

std::unique_ptr<InterfaceDefinition> BuildInput(DefinitionItems& record, Cursors& cursors) {
  CompleteInterfaceName(record);
  auto definition = std::make_unique<InterfaceDefinition>();
  // The copy must follow CompleteInterfaceName, or it could lack the completed ITFNAM. The
  // completion itself is made in the request's own record, so both show the same name.
  definition->m_mapItems = record;
  SplitNames(record, "NOTNULL", definition->m_vecNotNull);
  SplitNames(record, "UNIQUE", definition->m_vecUnique);
  cursors.transform.TakeFor(record, "TRANSFORMDEF", definition->m_vecTransformDef);
  if (const DefinitionItemList* fields = cursors.field.Next(record, "FLDDEF")) {
    for (const DefinitionItems& item : *fields) {
      // A repeated FIELD_NAME replaces the earlier item, and items without a FIELD_NAME share the
      // empty key, where the last one stays.
      definition->m_mapFldDef[ItemValue(item, "FIELD_NAME")] = item;
    }
  }
  cursors.defaults.TakeFor(record, "DEFAULT_VALUE_DEF", definition->m_vecDefaultValueDef);
  cursors.check.TakeFor(record, "VALUE_CHECK_DEF", definition->m_vecValueCheckDef);
  return definition;
}

// Leaves the field and check cursors alone even if the record names FLDDEF or VALUE_CHECK_DEF.
// This matches FlowxmlParser, which collects no such groups for output interfaces; the two must
// change together.
std::unique_ptr<InterfaceDefinition> BuildOutput(DefinitionItems& record, Cursors& cursors) {
  CompleteInterfaceName(record);
  auto definition = std::make_unique<InterfaceDefinition>();
  definition->m_mapItems = record;
  SplitNames(record, "INVISIBLEFLD", definition->m_vecInvisibleFld);
  cursors.transform.TakeFor(record, "TRANSFORMDEF", definition->m_vecTransformDef);
  cursors.defaults.TakeFor(record, "DEFAULT_VALUE_DEF", definition->m_vecDefaultValueDef);
  return definition;
}

template <typename Map>
auto FindIn(Map& interfaces, const std::string& itfcid) -> decltype(interfaces.begin()->second.get()) {
  // Uses find rather than operator[], so an unknown ITFCID yields null and adds no empty entry to
  // the map.
  const auto found = interfaces.find(itfcid);
  return found == interfaces.end() ? nullptr : found->second.get();
}

}  // namespace

const std::string& ItemValue(const DefinitionItems& items, const std::string& key) {
  // Static so that the reference returned for an absent key outlives the call. For a key that is
  // present, the reference points into items and is valid only as long as that entry.
  static const std::string kEmpty;
  const auto found = items.find(key);
  return found == items.end() ? kEmpty : found->second;
}

InterfaceDefinition::InterfaceDefinition() = default;
InterfaceDefinition::~InterfaceDefinition() = default;

bool InterfaceDefinition::FindFieldDefinition(const std::string& field,
                                              DefinitionItems& entry) const {
  std::lock_guard<std::mutex> lock(m_fldDefLock);
  const auto found = m_mapFldDef.find(field);
  if (found == m_mapFldDef.end()) return false;
  entry = found->second;
  return true;
}

void InterfaceDefinition::EnsureFieldDefinition(const std::string& field) {
  std::lock_guard<std::mutex> lock(m_fldDefLock);
  m_mapFldDef.try_emplace(field);
}

void InterfaceDefinition::SetFieldDefinitionItem(const std::string& field, const std::string& key,
                                                 const std::string& value) {
  std::lock_guard<std::mutex> lock(m_fldDefLock);
  m_mapFldDef[field][key] = value;
}

RequestDefinition::RequestDefinition() = default;
RequestDefinition::~RequestDefinition() = default;

void RequestDefinition::BuildInterfaceDefinitions(const DefinitionGroups& transformGroups,
                                                  const DefinitionGroups& fieldGroups,
                                                  const DefinitionGroups& defaultGroups,
                                                  const DefinitionGroups& checkGroups) {
  // One set of cursors serves both loops. If the input records take two transform groups, the
  // first output record naming TRANSFORMDEF takes group 2, so the input loop has to run first.
  Cursors cursors{GroupCursor(transformGroups), GroupCursor(fieldGroups),
                  GroupCursor(defaultGroups), GroupCursor(checkGroups)};
  for (DefinitionItems& record : m_vecInterfaceIn) {
    std::unique_ptr<InterfaceDefinition> definition = BuildInput(record, cursors);
    // Assigning over an existing ITFCID frees the earlier definition. That earlier record has
    // already taken its groups by then, so the records after it still receive their own.
    m_mapInterfaceIn[ItemValue(record, "ITFCID")] = std::move(definition);
  }
  for (DefinitionItems& record : m_vecInterfaceOut) {
    std::unique_ptr<InterfaceDefinition> definition = BuildOutput(record, cursors);
    m_mapInterfaceOut[ItemValue(record, "ITFCID")] = std::move(definition);
  }
}

const InterfaceDefinition* RequestDefinition::FindInterfaceIn(const std::string& itfcid) const {
  // The map keeps ownership, so the pointer is valid only while the RequestDefinition lives; a
  // caller must hold on to its shared pointer for as long as it uses the result.
  return FindIn(m_mapInterfaceIn, itfcid);
}

const InterfaceDefinition* RequestDefinition::FindInterfaceOut(const std::string& itfcid) const {
  return FindIn(m_mapInterfaceOut, itfcid);
}

InterfaceDefinition* RequestDefinition::FindInterfaceIn(const std::string& itfcid) {
  return FindIn(m_mapInterfaceIn, itfcid);
}

InterfaceDefinition* RequestDefinition::FindInterfaceOut(const std::string& itfcid) {
  return FindIn(m_mapInterfaceOut, itfcid);
}
