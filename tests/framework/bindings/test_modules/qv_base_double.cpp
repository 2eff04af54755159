// A stand-in of the base module QVBase (libQVBase.so) for the binding's tests and every later test
// that needs a started module. It exports QVBase's eight entries by name (qv_base_exports.h).
//
// InitModule does what QVBase's start does for the modules: it checks APPNAM and CONTYP, loads gdm
// through its own GDM binding (GDM::LoadInstance with APPNAM) and registers the calling thread,
// loads QVCrypt.dll and QVCom.dll from the application's installation folder + "Bin\", publishes
// their handles under "SYS:BASEDLL:QVCRYPT" and "SYS:BASEDLL:QVCOM", and hands out
// "QVCOM=<handle> ;QVCRYPT=<handle> ;QVGDM=<handle>" in decimal.
//
// Login, when it answers 0 on a thread with a store container, stores the login facts as QVBase
// does: SYS:USER:LOGINNAME (the facts' LOGINNAME, else the input's LGNNAM), USERNO, USENAME and
// CERTLOGIN ("1" true) from the facts set through QvBaseDoubleSetLoginFacts, STATUS 1, and empty
// system parameter tables FINANCEFMT and SYSPARAM where the store has none. Logout
// answering 0 sets STATUS 0. GetSysInfo with SYSTYP=USRINF answers the stored user as
// "LGNNAM=<name> ;USENAME=<name> ;USERNO=<number>". The other entries answer 0 with empty texts.
//
// Tests script any entry through QvBaseDoubleScript (the entry then answers the scripted result,
// message and output instead), set the trace text through QvBaseDoubleSetTrace, and read the last
// input text and the number of buffers given back. Unloading the library frees what InitModule
// loaded. Built twice: once whole, once without the TraceLog export (QV_BASE_DOUBLE_NO_TRACELOG).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/qv_base_exports.h"
#include "framework/config/registry_helpers.h"
#include "framework/config/t_ini.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/system/t_user_info.h"
#include "framework/types/container_codec.h"
#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"
#include "qvplatform/modules.h"
#include "qvplatform/paths.h"

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
  int32_t result = 0;
  std::string message;
  std::string output;
};

// The modules InitModule loaded; freed when the library is unloaded.
struct LoadedModules {
  platform::ModuleHandle crypt = nullptr;
  platform::ModuleHandle com = nullptr;
  bool storeLoaded = false;
  ~LoadedModules() {
    if (crypt != nullptr) platform::FreeModule(crypt);
    if (com != nullptr) platform::FreeModule(com);
    if (storeLoaded) GDM::ReleaseInstanceForTesting();
  }
};

std::mutex g_mutex;
std::map<std::string, Script> g_scripts;  // by export name
std::string g_lastInput;
std::string g_trace;
CodecRecord g_loginFacts;
int32_t g_freed = 0;

// Made at the first start, after the framework's own statics, so that it is destroyed before them
// when the library is unloaded.
LoadedModules& Modules() {
  static LoadedModules modules;
  return modules;
}

void WriteMessage(char* message, const std::string& text) {
  if (message == nullptr) return;
  const size_t length = std::min<size_t>(text.size(), qvbase::kMessageSize - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

int32_t HandOut(const std::string& text, char** output, int32_t* outputLength) {
  char* buffer = new char[text.size() + 1]();
  std::memcpy(buffer, text.data(), text.size());
  *output = buffer;
  *outputLength = static_cast<int32_t>(text.size());
  return 0;
}

std::optional<Script> ScriptOf(const char* entry) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const auto found = g_scripts.find(entry);
  if (found == g_scripts.end()) return std::nullopt;
  return found->second;
}

std::string Decimal(const void* handle) {
  char digits[24];
  const auto end =
      std::to_chars(digits, digits + sizeof(digits), reinterpret_cast<uintptr_t>(handle)).ptr;
  return std::string(digits, end);
}

platform::ModuleHandle LoadFromBin(const std::string& folder, platform::ModuleHandle loaded,
                                   const char* file, const char* failure) {
  if (loaded != nullptr) return loaded;
  platform::ModuleHandle module = platform::LoadModule(folder + file);
  if (module == nullptr) throw TException(failure);
  return module;
}

// The start of the modules, as QVBase's InitModule does it.
std::string StartModules(const std::string& input) {
  CodecRecord items;
  StringToMap(input, items, g_FieldSeparator);
  const std::string appName = items["APPNAM"];
  if (appName.empty()) throw TException("BAS0002 Invalid application name.");
  if (items["CONTYP"].empty()) throw TException("BAS0003 Invalid connection method.");
  LoadedModules& loaded = Modules();
  GDM::LoadInstance(appName);
  loaded.storeLoaded = true;
  GDM::InitDataContainer();
  const std::string folder = platform::WithClosingSeparator(GetInstallPath(appName)) + "Bin\\";
  loaded.crypt = LoadFromBin(folder, loaded.crypt, "QVCrypt.dll", "Load QVCrypt.dll failed!");
  GDM::SetHandle("SYS:BASEDLL:QVCRYPT", reinterpret_cast<uintptr_t>(loaded.crypt));
  loaded.com = LoadFromBin(folder, loaded.com, "QVCom.dll", "Load QVCom.dll failed!");
  GDM::SetHandle("SYS:BASEDLL:QVCOM", reinterpret_cast<uintptr_t>(loaded.com));
  const CodecRecord output = {
      {qvbase::kQVComItem, Decimal(loaded.com)},
      {qvbase::kQVCryptItem, Decimal(loaded.crypt)},
      {qvbase::kGdmItem, Decimal(GDM::GetInstance().module())},
  };
  return MapToString(output, g_FieldSeparator, false);
}

// One entry with output: the script when there is one, else the body.
template <typename Body>
int32_t OutputEntry(const char* entry, const char* input, char** output, int32_t* outputLength,
                    char* message, Body body) {
  try {
    {
      std::lock_guard<std::mutex> guard(g_mutex);
      g_lastInput = input != nullptr ? input : "";
    }
    if (std::optional<Script> script = ScriptOf(entry)) {
      WriteMessage(message, script->message);
      if (script->result != 0) return script->result;
      return HandOut(script->output, output, outputLength);
    }
    const std::string text = body(input != nullptr ? input : "");
    WriteMessage(message, "");
    return HandOut(text, output, outputLength);
  } catch (const TException& e) {
    WriteMessage(message, e.GetMessage());
  } catch (...) {
    WriteMessage(message, std::string("[QVBase ") + entry + "]Unspecified error!");
  }
  return -9;
}

int32_t StatusEntry(const char* entry, char* message) {
  const std::optional<Script> script = ScriptOf(entry);
  WriteMessage(message, script ? script->message : "");
  return script ? script->result : 0;
}

std::string NoOutput(const std::string&) { return std::string(); }

bool HasStore() {
  try {
    return GDM::HasDataContainer();
  } catch (const TException&) {
    return false;
  }
}

// The facts of a successful login, written into the calling thread's container.
void StoreLoginFacts(const char* input) {
  if (!HasStore()) return;
  CodecRecord items;
  StringToMap(input != nullptr ? input : "", items, g_FieldSeparator);
  CodecRecord facts;
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    facts = g_loginFacts;
  }
  TUserInfo user;
  user.SetLoginName(facts.count("LOGINNAME") != 0 ? facts["LOGINNAME"] : items["LGNNAM"]);
  user.SetUserNo(facts["USERNO"]);
  user.SetUseName(facts["USENAME"]);
  user.SetCertLogin(facts["CERTLOGIN"] == "1");
  user.SetStatus(1);
  // QVBase loads the system parameter tables at a login; the double leaves them empty.
  for (const char* table : {sys_prop::kFinanceFmt, sys_prop::kSysParam}) {
    if (!GDM::HasIni(table)) GDM::SetIni(table, TIni());
  }
}

std::string UserInformation(const std::string& input) {
  CodecRecord items;
  StringToMap(input, items, g_FieldSeparator);
  if (items["SYSTYP"] != "USRINF" || !HasStore()) return std::string();
  TUserInfo user;
  const CodecRecord output = {
      {"LGNNAM", user.GetLoginName()},
      {"USENAME", user.GetUseName()},
      {"USERNO", user.GetUserNo()},
  };
  return MapToString(output, g_FieldSeparator, false);
}

}  // namespace

QV_EXPORT int32_t InitModule(const char* input, char** output, int32_t* outputLength,
                             char* message) {
  return OutputEntry("InitModule", input, output, outputLength, message, StartModules);
}

QV_EXPORT int32_t Login(const char* input, char** output, int32_t* outputLength, char* message) {
  const int32_t result = OutputEntry("Login", input, output, outputLength, message, NoOutput);
  if (result != 0) return result;
  try {
    StoreLoginFacts(input);
  } catch (const TException& e) {
    WriteMessage(message, e.GetMessage());
    return -9;
  }
  return 0;
}

QV_EXPORT int32_t GetSysInfo(const char* input, char** output, int32_t* outputLength,
                             char* message) {
  return OutputEntry("GetSysInfo", input, output, outputLength, message, UserInformation);
}

QV_EXPORT int32_t Logout(char* message) {
  const int32_t result = StatusEntry("Logout", message);
  try {
    if (result == 0 && HasStore()) TUserInfo().SetStatus(0);
  } catch (const TException&) {
  }
  return result;
}
QV_EXPORT int32_t SetAlive(char* message) { return StatusEntry("SetAlive", message); }
QV_EXPORT int32_t SetConfig(int32_t type, char* message) {
  return StatusEntry("SetConfig", message);
}

QV_EXPORT int32_t FreeBuffer(char* buffer, char* message) {
  if (buffer != nullptr) {
    delete[] buffer;
    std::lock_guard<std::mutex> guard(g_mutex);
    ++g_freed;
  }
  WriteMessage(message, "");
  return 0;
}

#ifndef QV_BASE_DOUBLE_NO_TRACELOG
QV_EXPORT int32_t TraceLog(char* buffer) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const size_t length = std::min<size_t>(g_trace.size(), qvbase::kTraceSize - 1);
  std::memcpy(buffer, g_trace.data(), length);
  buffer[length] = '\0';
  return 0;
}
#endif

// ---- Test controls ----------------------------------------------------------------------------

// From now on the entry answers result and message; with result 0 the output entries hand out
// output (outputLength bytes, zero bytes included). A null entry name removes every script.
QV_EXPORT void QvBaseDoubleScript(const char* entry, int32_t result, const char* message,
                                  const char* output, int32_t outputLength) {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (entry == nullptr) {
    g_scripts.clear();
    return;
  }
  Script& script = g_scripts[entry];
  script.result = result;
  script.message = message != nullptr ? message : "";
  script.output = output != nullptr ? std::string(output, static_cast<size_t>(outputLength)) : "";
}

QV_EXPORT void QvBaseDoubleSetTrace(const char* text) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_trace = text != nullptr ? text : "";
}

// Copies the last input text of an output entry (cut to size - 1 bytes) into buffer.
QV_EXPORT void QvBaseDoubleLastInput(char* buffer, int32_t size) {
  std::lock_guard<std::mutex> guard(g_mutex);
  WriteMessage(buffer, g_lastInput.substr(0, static_cast<size_t>(size - 1)));
}

// The facts the next successful logins store, as record text ("LOGINNAME=ALICE ;USERNO=N001
// ;USENAME=Alice ;CERTLOGIN=1"); null or empty forgets them.
QV_EXPORT void QvBaseDoubleSetLoginFacts(const char* facts) {
  CodecRecord record;
  StringToMap(facts != nullptr ? facts : "", record, g_FieldSeparator);
  std::lock_guard<std::mutex> guard(g_mutex);
  g_loginFacts = record;
}

QV_EXPORT int32_t QvBaseDoubleFreedCount() {
  std::lock_guard<std::mutex> guard(g_mutex);
  return g_freed;
}
