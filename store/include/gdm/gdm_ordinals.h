// The ordinal interface of gdm, the global data store (libgdm.so): the ordinal numbers and the
// signature of every entry, in fixed-width types. gdm itself, its binding `GDM` and the test
// doubles of the store all build on this one header.
//
// gdm exports one C symbol, `void* QvProcByOrdinal(unsigned ordinal)`, which returns the entry of
// an ordinal or null; nothing else is exported.
//
// Conventions of every entry:
// - Texts are NUL-terminated 8-bit texts. The int32_t length argument of the text-taking Set
//   operations is ignored; only SetString uses it.
// - errorText is a caller's buffer of at least 256 bytes (kErrorTextSize). gdm writes at most 255
//   bytes and a NUL into it.
// - Results: the Get operation that opens each family returns 0, or -1 with
//   "GDMGDMD01 key is not exist.key=" + key in errorText when the key is absent. Every other
//   operation with an int32_t result returns 0, or -1 with a text when it cannot run: the calling
//   thread is not registered ("GDMD001 DataContainer of main thread not found."), an index lies
//   outside the value, or memory ran out.
// - Entries without errorText (Has, Delete, IniContainsKey, InitDataContainer,
//   AttachDataContainer, FreePluginBuffer) report such a failure in the calling thread's last
//   store error, read with GetLastStoreError; each of them clears it when it starts.
// - No exception leaves an entry.
// - A returned text is a buffer of length + 1 bytes allocated by gdm, zero-filled behind the
//   text; the caller owns it and gives it back through FreeStoreBuffer (ordinal 3) only.
// - Handles and pointers stored in the Handle map are 64 bits wide.
#pragma once

#include <cstdint>

namespace gdm {

// The size of the error buffer every caller passes.
inline constexpr int kErrorTextSize = 256;

enum Ordinal : uint32_t {
  kInitDataContainer = 1,
  kNoOperation = 2,
  kFreeStoreBuffer = 3,
  kAttachDataContainer = 4,
  kCallPluginFunction = 5,
  kFreePluginBuffer = 6,
  kHasDataContainer = 7,
  // Not in the Windows design: the per-thread last error of the entries without errorText.
  kGetLastStoreError = 8,

  kGetBool = 110,
  kSetBool,
  kHasBool,
  kDeleteBool,
  kGetInt = 120,
  kSetInt,
  kHasInt,
  kDeleteInt,
  kGetLong = 130,
  kSetLong,
  kHasLong,
  kDeleteLong,
  kGetULong = 140,
  kSetULong,
  kHasULong,
  kDeleteULong,
  kGetDouble = 150,
  kSetDouble,
  kHasDouble,
  kDeleteDouble,
  kGetString = 160,
  kSetString,
  kHasString,
  kDeleteString,
  kGetHandle = 170,
  kSetHandle,
  kHasHandle,
  kDeleteHandle,

  kGetProperty = 200,
  kSetProperty,
  kGetPropertySize,
  kHasProperty,
  kGetPropertyItem,
  kSetPropertyItem,
  kDeleteProperty,
  kGetStringList = 210,
  kSetStringList,
  kHasStringList,
  kGetStringListSize,
  kGetStringListItem,
  kSetStringListItem,
  kDeleteStringList,
  kGetPropertyList = 220,
  kSetPropertyList,
  kHasPropertyList,
  kGetPropertyListSize,
  kGetPropertyListItem,
  kSetPropertyListItem,
  kGetPropertyListField,
  kSetPropertyListField,
  kDeletePropertyList,
  kGetTable = 230,
  kSetTable,
  kHasTable,
  kGetTableRowCount,
  kGetTableRow,
  kSetTableRow,
  kGetTableCell,
  kSetTableCell,
  kDeleteTable,
  kGetReserved = 240,
  kSetReserved,
  kHasReserved,
  kGetReservedCount,
  kGetReservedRow,
  kSetReservedRow,
  kGetReservedCell,
  kSetReservedCell,

  kGetIni = 300,
  kSetIni,
  kHasIni,
  kIniContainsKey,
  kGetIniSectionCount,
  kGetIniSectionName,
  kGetIniSectionAsProperty,
  kGetIniSection,
  kGetIniProperty,
  kGetIniKey,
  kListIniSection,
  kListIniKey,
  kDeleteIni,
  kGetIniPlus = 350,
  kSetIniPlus,
  kHasIniPlus,
  kGetIniPlusSectionCount,
  kGetIniPlusRecordCount,
  kGetIniPlusSection,
  kSetIniPlusSection,
  kGetIniPlusRecord,
  kSetIniPlusRecord,
  kGetIniPlusField,
  kSetIniPlusField,
  kDeleteIniPlus,
};

// The largest ordinal gdm serves.
inline constexpr uint32_t kLastOrdinal = kDeleteIniPlus;

// 8-bit truth values of the Has operations: 1 true, 0 false.
using Bool8 = uint8_t;
// 32-bit Windows BOOL: non-zero true.
using Bool32 = int32_t;
// A stored handle or pointer.
using Handle64 = uint64_t;
// A thread id as gettid() gives it.
using ThreadId = uint32_t;

// --- Containers and threads -------------------------------------------------------------------
// Registers the calling thread with a container of its own (nothing when it is registered);
// non-zero on success, 0 with the last store error when it fails.
using InitDataContainerFn = uint32_t (*)();
using NoOperationFn = void (*)();
// Releases a buffer a store operation returned; null is ignored.
using FreeStoreBufferFn = void (*)(void* buffer);
// The calling thread uses the container of mainThreadId from now on. Non-zero on success; 0 with
// "GDMD002 DataContainer of main thread not found." or "... is NULL." as the last store error.
using AttachDataContainerFn = Bool32 (*)(ThreadId mainThreadId);
// 1 when the calling thread is registered (own container or attached), else 0.
using HasDataContainerFn = Bool32 (*)();
// Copies the calling thread's last store error (at most 255 bytes and a NUL) into errorText;
// 0 when there is none (errorText then holds the empty text), -1 when there is one.
using GetLastStoreErrorFn = int32_t (*)(char* errorText);

// --- Plug-in calls ------------------------------------------------------------------------------
// Calls "CallFunc" of the plug-in whose module handle is stored under "PLUGIN:DESC:" + module,
// passing the three arguments and errorText through unchanged; its result, or -1 with
// "Handle of the Module not exist.Module=:" + module or "pCallFunc is NULL when GetProcAddress".
using CallPluginFunctionFn = int32_t (*)(const char* module, uintptr_t first, uintptr_t second,
                                         uintptr_t third, char* errorText);
// Hands buffer to "FreeBuffer" of that plug-in; nothing when there is none.
using FreePluginBufferFn = void (*)(const char* module, void* buffer);

// The exports of a business plug-in that gdm calls, by name.
inline constexpr char kPluginCallFuncName[] = "CallFunc";
inline constexpr char kPluginFreeBufferName[] = "FreeBuffer";
inline constexpr char kPluginKeyPrefix[] = "PLUGIN:DESC:";
using PluginCallFuncFn = int32_t (*)(uintptr_t first, uintptr_t second, uintptr_t third,
                                     char* errorText);
using PluginFreeBufferFn = void (*)(void* buffer);

// --- Typed values -------------------------------------------------------------------------------
using GetBoolFn = int32_t (*)(const char* key, char* value, char* errorText);
// Stores the low 8 bits of value.
using SetBoolFn = int32_t (*)(const char* key, int32_t value, char* errorText);
using GetInt32Fn = int32_t (*)(const char* key, int32_t* value, char* errorText);
using SetInt32Fn = int32_t (*)(const char* key, int32_t value, char* errorText);
using GetUInt32Fn = int32_t (*)(const char* key, uint32_t* value, char* errorText);
using SetUInt32Fn = int32_t (*)(const char* key, uint32_t value, char* errorText);
using GetDoubleFn = int32_t (*)(const char* key, double* value, char* errorText);
using SetDoubleFn = int32_t (*)(const char* key, double value, char* errorText);
// The exact bytes of the value (NULs included).
using GetStringFn = int32_t (*)(const char* key, char** data, uint32_t* length, char* errorText);
// Stores exactly length bytes of data.
using SetStringFn = int32_t (*)(const char* key, const void* data, int32_t length, char* errorText);
using GetHandleFn = int32_t (*)(const char* key, Handle64* value, char* errorText);
using SetHandleFn = int32_t (*)(const char* key, Handle64 value, char* errorText);
// Has and Delete of every family (and of the structured families below).
using HasFn = Bool8 (*)(const char* key);
using DeleteFn = void (*)(const char* key);

// --- Shapes shared by the structured families ---------------------------------------------------
// Whole-value Get: 0, or -1 when the key is absent.
using GetTextFn = int32_t (*)(const char* key, char** text, uint32_t* length, char* errorText);
// Whole-value Set.
using SetTextFn = int32_t (*)(const char* key, const char* text, int32_t length, char* errorText);
// Size, count and section-count operations.
using GetCountFn = int32_t (*)(const char* key, int32_t* count, char* errorText);
// An item, record or row by index.
using GetIndexedTextFn = int32_t (*)(const char* key, int32_t index, char** text, uint32_t* length,
                                     char* errorText);
using SetIndexedTextFn = int32_t (*)(const char* key, int32_t index, const char* text,
                                     int32_t length, char* errorText);
// A field of a record by name, or a section of an INI value by name.
using GetNamedTextFn = int32_t (*)(const char* key, const char* name, char** text, uint32_t* length,
                                   char* errorText);
using SetNamedTextFn = int32_t (*)(const char* key, const char* name, const char* value,
                                   int32_t length, char* errorText);

// --- Records, lists and tables ------------------------------------------------------------------
// 200 GetProperty, 210 GetStringList, 220 GetPropertyList, 230 GetTable: GetTextFn.
// 201, 211, 221, 231: SetTextFn. 202, 213, 223, 233: GetCountFn.
// 204 GetPropertyItem: GetNamedTextFn. 205 SetPropertyItem: SetNamedTextFn.
// 214 GetStringListItem, 224 GetPropertyListItem, 234 GetTableRow: GetIndexedTextFn.
// 215 SetStringListItem, 225 SetPropertyListItem, 235 SetTableRow: SetIndexedTextFn (-1 appends).
using GetPropertyListFieldFn = int32_t (*)(const char* key, int32_t index, const char* name,
                                           char** text, uint32_t* length, char* errorText);
using SetPropertyListFieldFn = int32_t (*)(const char* key, int32_t index, const char* name,
                                           const char* value, int32_t length, char* errorText);
using GetTableCellFn = int32_t (*)(const char* key, int32_t row, int32_t column, char** text,
                                   uint32_t* length, char* errorText);
// column -1 appends a cell to the row.
using SetTableCellFn = int32_t (*)(const char* key, int32_t row, int32_t column, const char* text,
                                   int32_t length, char* errorText);
// 240 to 247 do nothing and have the shapes of 230 to 237.

// --- INI values ---------------------------------------------------------------------------------
// 300 GetIni, 350 GetIniPlus: GetTextFn. 301 SetIni, 351 SetIniPlus: SetTextFn.
// 304 GetIniSectionCount, 353 GetIniPlusSectionCount: GetCountFn.
// 305 GetIniSectionName: GetIndexedTextFn. 310 ListIniSection: GetTextFn.
// 306 GetIniSectionAsProperty, 307 GetIniSection, 311 ListIniKey, 355 GetIniPlusSection:
// GetNamedTextFn (name = section). 356 SetIniPlusSection: SetNamedTextFn (name = section).
using IniContainsKeyFn = Bool8 (*)(const char* key, const char* section, const char* name);
// 308 GetIniProperty (name), 309 GetIniKey (value).
using GetIniEntryFn = int32_t (*)(const char* key, const char* section, const char* nameOrValue,
                                  char** text, uint32_t* length, char* errorText);
using GetIniPlusRecordCountFn = int32_t (*)(const char* key, const char* section, int32_t* count,
                                            char* errorText);
using GetIniPlusRecordFn = int32_t (*)(const char* key, const char* section, int32_t index,
                                       char** text, uint32_t* length, char* errorText);
// index -1 appends the record.
using SetIniPlusRecordFn = int32_t (*)(const char* key, const char* section, int32_t index,
                                       const char* text, int32_t length, char* errorText);
using GetIniPlusFieldFn = int32_t (*)(const char* key, const char* section, int32_t index,
                                      const char* name, char** text, uint32_t* length,
                                      char* errorText);
// index -1 appends a record holding the one field.
using SetIniPlusFieldFn = int32_t (*)(const char* key, const char* section, int32_t index,
                                      const char* name, const char* value, int32_t length,
                                      char* errorText);

}  // namespace gdm
