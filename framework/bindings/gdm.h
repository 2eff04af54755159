// GDM: the process-wide binding of gdm, the global data store (libgdm.so), and the typed store
// operations every part of a module uses.
//
// The binding loads gdm once (GetInstance, LoadInstance), resolves its ordinals through
// QvProcByOrdinal into a table of entries, registers the loading thread and publishes the
// library's module handle under "SYS:BASEDLL:GDM". All operations are static and work on that
// one instance; each module of the process carries its own GDM, and all of them reach the same
// store contents.
//
// Failures: a store operation that returns -1 raises TException carrying the store's error text
// (for example "GDMGDMD01 key is not exist.key=" + key); entries without an error buffer report
// through the store's per-thread last error, raised the same way. Look-ups inside a record or an
// INI value read an absent name as the empty text. Operations called before an instance exists
// raise TException with the message id QVFR049 (the global data module is not loaded).
//
// Threads: creating the instance is serialised; the entry table is never written afterwards.
// Every thread that uses the store registers first: the loading thread at load, any other thread
// with AttachDataContainer(MainThreadId()) (or InitDataContainer for a private container).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"
#include "gdm/gdm_ordinals.h"
#include "qvplatform/modules.h"

class GDM {
 public:
  using Record = std::map<std::string, std::string>;
  using RecordList = std::vector<Record>;

  // The texts of the binding's own failures: a required ordinal missing, and no instance yet.
  static constexpr char kMissingOrdinalText[] = "QVFR039";
  static constexpr char kNotLoadedText[] = "QVFR049";

  // Binds module's ordinals. When a required ordinal is missing (all but 5, 6, 8 and 361), frees
  // the module when ownsModule is set and raises TException "QVFR039". Records the calling
  // thread's id as the store's main thread.
  GDM(platform::ModuleHandle module, bool ownsModule);
  ~GDM();
  GDM(const GDM&) = delete;
  GDM& operator=(const GDM&) = delete;

  // The instance, loading and binding gdm on first use: from the library path when it contains
  // "gdm.dll", else by the plain name "gdm.dll". Raises TException "Load GDMNew DLL failed!" when
  // the library cannot be loaded (no instance then; a later call tries again).
  static GDM& GetInstance();
  // On first use, first points the library path at GetInstallPath(appName) + "Bin\gdm.dll";
  // the name is ignored once the instance exists.
  static GDM& LoadInstance(const std::string& appName);
  // Frees the instance (and with it the library, when no other load holds it) and forgets the
  // library path: the module's stop, when it leaves the process; the next use loads it again.
  static void ReleaseInstance();
  // The same, for tests that start again.
  static void ReleaseInstanceForTesting() { ReleaseInstance(); }

  // The id of the thread that built the instance: the thread other threads attach to.
  static uint32_t MainThreadId();
  platform::ModuleHandle module() const { return module_; }

  // Threads.
  // Registers the calling thread with a container of its own (nothing changes for a registered
  // thread); the container holds "SYS:BASEDLL:GDM" like the loading thread's.
  static void InitDataContainer();
  // Non-zero on success; raises TException with the store's text when the store refuses.
  static int32_t AttachDataContainer(uint32_t mainThreadId);
  static bool HasDataContainer();

  // Typed values.
  static char GetBool(const std::string& key);
  static void SetBool(const std::string& key, char value);
  static bool HasBool(const std::string& key);
  static int32_t GetInt(const std::string& key);
  static void SetInt(const std::string& key, int32_t value);
  static bool HasInt(const std::string& key);
  static void DeleteInt(const std::string& key);
  static int32_t GetLong(const std::string& key);
  static void SetLong(const std::string& key, int32_t value);
  static uint32_t GetULong(const std::string& key);
  static void SetULong(const std::string& key, uint32_t value);
  static double GetDouble(const std::string& key);
  static void SetDouble(const std::string& key, double value);
  // Every stored byte, zero bytes included.
  static std::string GetString(const std::string& key);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasString(const std::string& key);
  static void DeleteString(const std::string& key);
  static uint64_t GetHandle(const std::string& key);
  static void SetHandle(const std::string& key, uint64_t value);
  static bool HasHandle(const std::string& key);
  static void DeleteHandle(const std::string& key);

  // Records.
  static void GetProperty(const std::string& key, Record& out);
  static void SetProperty(const std::string& key, const Record& record);
  // The field's value; an absent record or field is created empty and reads as the empty text.
  static std::string GetPropertyItem(const std::string& key, const std::string& name);
  static bool HasProperty(const std::string& key);
  static void DeleteProperty(const std::string& key);

  // Record lists.
  static void GetPropertyList(const QVString& key, QVPropertyVector& out);
  static void GetPropertyList(const std::string& key, RecordList& out);
  static void SetPropertyList(const std::string& key, const RecordList& records);

  // INI values.
  static void GetIni(const std::string& key, TIni& out);
  static void SetIni(const std::string& key, const TIni& ini);
  static bool HasIni(const std::string& key);
  static void DeleteIni(const std::string& key);
  // The section as one record (a later duplicate name wins). out is emptied first, also when the
  // section is empty or absent (which leaves an empty section in the store).
  static void GetIniSectionAsProperty(const QVString& key, const QVString& section,
                                      QVProperty& out);
  static void GetIniSectionAsProperty(const std::string& key, const std::string& section,
                                      Record& out);
  // The value of the first entry named name; empty when the table, section or name is absent.
  static std::string GetIniProperty(const std::string& key, const std::string& section,
                                    const std::string& name);
  // The name of the first entry whose value equals value; empty when none.
  static std::string GetIniKey(const std::string& key, const std::string& section,
                               const std::string& value);
  // The entry names in stored order; an empty or absent section gives one empty name.
  static std::vector<std::string> ListIniKey(const std::string& key, const std::string& section);
  static void ListIniKey(const std::string& key, const std::string& section,
                         std::vector<std::string>& out);

  // Multi-record INI values.
  static void GetIniPlusText(const std::string& key, std::string& out);
  static void GetIniPlus(const std::string& key, TIniPlus& out);
  static void SetIniPlus(const std::string& key, const std::string& text);
  static void SetIniPlus(const std::string& key, const TIniPlus& table);
  static bool HasIniPlus(const std::string& key);
  // The section's records in order; an absent table or section gives none.
  static void GetIniPlusSection(const std::string& key, const std::string& section,
                                RecordList& out);

  // Calls the business plug-in registered under "PLUGIN:DESC:" + module with the two texts and
  // returns its result code; never raises. A plug-in not registered yet is first asked of the
  // plug-in registry (PluginManager::LoadPlugin), so this call lives beside the registry, in
  // gdm_plugin_call.cpp. On 0 with a result text, result receives it and the
  // plug-in's buffer goes back through the plug-in's FreeBuffer; on any other code, error
  // receives the error text and result is left alone.
  static int32_t CallPluginFunction(const std::string& module, const std::string& text1,
                                    const std::string& text2, std::string& result,
                                    std::string& error);

  // The entry of an ordinal of the instance (null for an optional ordinal gdm lacks).
  static void* Entry(uint32_t ordinal);

 private:
  template <typename Fn>
  static Fn Bound(uint32_t ordinal);

  bool ownsModule_;
  std::array<void*, gdm::kLastOrdinal + 1> entries_{};
  platform::ModuleHandle module_;
  uint32_t mainThreadId_;
};
