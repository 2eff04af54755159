// RequestDefinition and InterfaceDefinition: one request flow definition in memory, as the flow
// parser reads it from a flow definition file, and the definitions of its interfaces (required
// and unique fields, field formats, transforms, default values and value checks).
//
// Value shapes: an item map holds the children of one element of the file (name to text, ordered
// byte-wise, a later child of one name replacing an earlier one); an item list is a list of item
// maps in file order; a name list holds field names. An absent key reads as the empty text
// (ItemValue); readers never add keys to a shared definition.
//
// Ownership: a RequestDefinition owns its InterfaceDefinition objects and holds everything else by
// value; the definition cache (RequestDefParser) owns the RequestDefinition and hands it out as a
// shared pointer, so a caller may keep using it after the cache is dropped.
//
// Threads: a definition is built on one thread, before it is shared. Afterwards every member is
// read-only, so requests on any number of threads read it without a lock. The steps never write
// into a shared definition: what they derive from it (a field's maximum length, say) they compute
// at every call, and they look fields up without adding entries.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

using DefinitionItems = std::map<std::string, std::string>;  // item map
using DefinitionItemList = std::vector<DefinitionItems>;     // item list
using DefinitionNameList = std::vector<std::string>;         // name list
using DefinitionGroups = std::vector<DefinitionItemList>;    // one item list per container

// The value under key, or the empty text when items lacks it; never adds the key.
const std::string& ItemValue(const DefinitionItems& items, const std::string& key);

class InterfaceDefinition {
 public:
  InterfaceDefinition();
  ~InterfaceDefinition();
  InterfaceDefinition(const InterfaceDefinition&) = delete;
  InterfaceDefinition& operator=(const InterfaceDefinition&) = delete;

  // A copy of the interface's record, taken after ITFNAM was completed; always holds ITFNAM and
  // ITFCID.
  DefinitionItems m_mapItems;
  DefinitionNameList m_vecNotNull;       // input interfaces: NOTNULL split at " ;"
  DefinitionNameList m_vecUnique;        // input interfaces: UNIQUE split at " ;"
  DefinitionNameList m_vecInvisibleFld;  // output interfaces: INVISIBLEFLD split at " ;"
  DefinitionItemList m_vecTransformDef;  // TRANSFORM_ITEM records of TRANSFORMDEF
  // FLDDEF_ITEM records under their FIELD_NAME (input interfaces).
  std::map<std::string, DefinitionItems> m_mapFldDef;
  DefinitionItemList m_vecDefaultValueDef;  // DEFAULT_ITEM records of DEFAULT_VALUE_DEF
  DefinitionItemList m_vecValueCheckDef;    // CHECK_ITEM records of VALUE_CHECK_DEF (input)

  // True and a copy of the field's entry of m_mapFldDef in `entry` when the field has one; false
  // otherwise, with `entry` untouched. Adds nothing.
  bool FindFieldDefinition(const std::string& field, DefinitionItems& entry) const;
};

class RequestDefinition {
 public:
  using InterfaceMap = std::map<std::string, std::unique_ptr<InterfaceDefinition>>;

  RequestDefinition();
  ~RequestDefinition();
  RequestDefinition(const RequestDefinition&) = delete;
  RequestDefinition& operator=(const RequestDefinition&) = delete;

  DefinitionItems m_mapRequest;          // children of REQUEST
  DefinitionItems m_mapResume;           // children of REQUEST:RESUME
  DefinitionItems m_mapNextRequest;      // children of REQUEST:NEXT_REQUEST
  DefinitionItemList m_vecInterfaceIn;   // one record per input interface, in file order
  DefinitionItemList m_vecInterfaceOut;  // one record per output interface, in file order
  InterfaceMap m_mapInterfaceIn;         // ITFCID -> definition, one per distinct input ITFCID
  InterfaceMap m_mapInterfaceOut;        // the same for the output records

  // Completes ITFNAM (from ITFCID when empty) in every interface record and builds both interface
  // maps from the records and the four group lists. A record that has a container key
  // (TRANSFORMDEF, FLDDEF, DEFAULT_VALUE_DEF, VALUE_CHECK_DEF) takes the next group of that kind,
  // input records first, then output records (which read only TRANSFORMDEF and DEFAULT_VALUE_DEF);
  // so the groups must hold one entry for every container the records name, empty ones included
  // (the flow parser makes them so). A record without a group left gets an empty list. Of two
  // records with one ITFCID the later one's definition is kept. Called once, before the definition
  // is shared.
  void BuildInterfaceDefinitions(const DefinitionGroups& transformGroups,
                                 const DefinitionGroups& fieldGroups,
                                 const DefinitionGroups& defaultGroups,
                                 const DefinitionGroups& checkGroups);

  // The interface definition filed under itfcid, or null.
  const InterfaceDefinition* FindInterfaceIn(const std::string& itfcid) const;
  const InterfaceDefinition* FindInterfaceOut(const std::string& itfcid) const;
  InterfaceDefinition* FindInterfaceIn(const std::string& itfcid);
  InterfaceDefinition* FindInterfaceOut(const std::string& itfcid);
};
