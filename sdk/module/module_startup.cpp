/*
 * Creates the process-wide module objects, tears them down again, and gates calls on that state.
 * EnsureCallAllowed goes through EnsureModuleReady, which calls InitImpl and so StartCreating when
 * the module is not started for the calling thread. A CreatedObjects record travels with the start
 * attempt, so that Release deletes just what that attempt made; StopModule uses the same Release
 * with every flag set. The object pointers and the remembered name change only under the module
 * lock.
 */
#include "sdk/module/module_startup.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/log/framework_log.h"
#include "framework/system/framework_seams.h"
#include "framework/system/sys_info.h"
#include "framework/system/sys_property_lookups.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/container_codec.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"
#include "sdk/dispatch/business_registry.h"
#include "sdk/dispatch/request_flow_engine.h"
#include "sdk/engine/definition_flow_engine.h"
#include "sdk/engine/login_refresh.h"
#include "sdk/engine/request_flow.h"
#include "sdk/engine/store_environment.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/module/api_text.h"

TQVBase* g_QVBase = nullptr;
ExpressionEvaluator* g_QVExpression = nullptr;

namespace {

constexpr int kFailed = -9;
constexpr int kNotLoggedIn = -4;
constexpr int kFrequencyExceeded = -5;
// InitImpl keeps the session for any status other than 0, while EnsureModuleReady accepts just 1:
// a status of 2 would survive an Init and still be answered with -4.
constexpr int32_t kStatusLoggedOut = 0;
constexpr int32_t kStatusOnline = 1;

constexpr char kInvalidAppNameMessage[] =
    "Invalid application name: only letters, digits and underscores are allowed.";

// Guards the module objects' creation and deletion and the remembered name. Recursive: the
// readiness checks start the module while holding it.
std::recursive_mutex& ModuleLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::string g_appName = kDefaultAppName;
// The value transforms' look-ups over g_SysProperty, installed while it exists.
SysPropertyLookups* g_lookups = nullptr;
// The request definition engine over the module's store and evaluator, installed while the
// evaluator exists.
StoreEngineEnvironment* g_engineEnvironment = nullptr;
DefinitionFlowEngine* g_flowEngine = nullptr;
std::atomic<bool> g_exemptIdentityNoted{false};
std::atomic<bool> g_keptSessionNoted{false};

// The objects one start attempt created, so that a failed attempt deletes only those.
struct CreatedObjects {
  // Two flags cover more than one object: sysProperty also stands for g_lookups, and expression
  // for the engine environment and the flow engine.
  bool base = false, crypt = false, com = false, sysProperty = false, sysInfo = false,
       globalVar = false, expression = false;
};

template <typename Object>
void Delete(Object*& object) {
  // The global is null before the destructor runs, and deleting null does nothing, so a repeated
  // Release is harmless.
  delete std::exchange(object, nullptr);
}

// In the tear-down order of StopModule.
void Release(const CreatedObjects& created) {
  if (created.base) Delete(g_QVBase);
  if (created.com) Delete(g_QVCom);
  if (created.crypt) Delete(g_QVCrypt);
  if (created.sysProperty) {
    // Uninstalled before the deletion, so that the value transforms are not left with a pointer to
    // a deleted object.
    SetTransformLookups(nullptr);
    Delete(g_lookups);
    Delete(g_SysProperty);
  }
  if (created.sysInfo) Delete(g_SysInfo);
  if (created.globalVar) Delete(g_GlobalVar);
  if (created.expression) {
    // The flow engine was built on the environment and the environment on the evaluator, so they
    // go in reverse order, after the engine is uninstalled. The engine can be null here when a
    // start failed between creating the evaluator and the engine, or when StopModule runs without
    // a start.
    if (g_flowEngine != nullptr) g_flowEngine->ClearFlowCaches();
    SetRequestFlowEngine(nullptr);
    Delete(g_flowEngine);
    Delete(g_engineEnvironment);
    Delete(g_QVExpression);
  }
}

void* StoredHandle(const char* key) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(GDM::GetHandle(key)));
}

// The start of StartModule, reporting what it created. TException and other standard
// exceptions end it with -9 and the text in the message buffer.
int StartCreating(const char* name, int length, char* message, CreatedObjects& created) {
  std::lock_guard<std::recursive_mutex> guard(ModuleLock());
  try {
    // The framework's lower floors reach the store, the log, the crypto binding and the system
    // parameter tables through these from now on.
    InstallFrameworkSeams();
    // Remembered before the loading below can fail, so a later start without a name tries this one
    // again.
    if (name != nullptr && length > 0) g_appName.assign(name, static_cast<size_t>(length));
    const std::string appName = g_appName;
    GDM::LoadInstance(appName);
    GDM::InitDataContainer();
    InitLogLock();
    const CodecRecord parameters = {{"APPNAM", appName}, {"CONTYP", "1"}};
    // Objects that another thread's start left in place are reused and not flagged, so a failure
    // here cannot delete them. InitModule runs either way, and before the handles are read,
    // because QVBase publishes them.
    if (g_QVBase == nullptr) {
      g_QVBase = new TQVBase(appName);
      created.base = true;
    }
    CodecRecord answer;
    std::string error;
    if (g_QVBase->InitModule(parameters, answer, error) != 0) throw TException(error);
    void* comHandle = StoredHandle(kQvComHandleKey);
    void* cryptHandle = StoredHandle(kQvCryptHandleKey);
    if (g_QVCrypt == nullptr) {
      g_QVCrypt = new TQVCrypt(cryptHandle, appName);
      created.crypt = true;
    }
    if (g_QVCom == nullptr) {
      g_QVCom = new TQVCom(comHandle);
      created.com = true;
    }
    if (g_SysProperty == nullptr) {
      g_SysProperty = new TSysProperty(appName);
      // Each flag is set right after its object exists; if the next line throws, Release still
      // finds the object.
      created.sysProperty = true;
      g_lookups = new SysPropertyLookups(*g_SysProperty);
      SetTransformLookups(g_lookups);
    }
    if (g_SysInfo == nullptr) {
      g_SysInfo = new SysInfo();
      created.sysInfo = true;
    }
    if (g_GlobalVar == nullptr) {
      g_GlobalVar = new TGlobalVar();
      created.globalVar = true;
    }
    if (g_QVExpression == nullptr) {
      g_QVExpression = CreateExpressionEvaluator().release();
      created.expression = true;
      g_engineEnvironment = new StoreEngineEnvironment(*g_QVExpression);
      g_flowEngine = new DefinitionFlowEngine(*g_engineEnvironment);
      SetRequestFlowEngine(g_flowEngine);
    }
    // Runs on every successful attempt, also when g_SysInfo existed already; NoteCallerIdentity
    // reads this name back.
    g_SysInfo->BaseInfo.SetAppName(appName);
    return 0;
  } catch (const TException& e) {
    WriteMessageBuffer(message, e.GetMessage());
  } catch (const std::exception& e) {
    WriteMessageBuffer(message, std::string("[QVSDK StartModule]") + e.what());
  }
  return kFailed;
}

// The status of the calling thread's user; 0 when the store holds none.
int32_t LoginStatus() {
  // Missing system information, a thread without a container and a TException from the store all
  // read as logged out, so callers need no error path.
  try {
    if (g_SysInfo == nullptr || !GDM::HasDataContainer()) return kStatusLoggedOut;
    return g_SysInfo->UserInfo.GetStatus();
  } catch (const TException&) {
    return kStatusLoggedOut;
  }
}

void NoteOnce(std::atomic<bool>& noted, const char* text) {
  // exchange returns the previous value, so only the first thread to arrive sees false and writes
  // the log line.
  if (!noted.exchange(true)) LogInfo(text);
}

void NoteCallerIdentity() {
  if (g_SysInfo != nullptr && g_SysInfo->BaseInfo.GetAppName() == kExemptAppName) {
    NoteOnce(g_exemptIdentityNoted,
             "[QVSDK]Caller identity QuayView: request field checks and call-frequency limits "
             "are lifted.");
  }
}

}  // namespace

bool IsValidAppName(std::string_view name) {
  // The loop alone would accept an empty name. "Qv_1" passes; "Qv-1" fails at the hyphen.
  if (name.empty()) return false;
  for (const char ch : name) {
    if (!platform::IsAsciiAlnum(ch) && ch != '_') return false;
  }
  return true;
}

std::string RememberedAppName() {
  std::lock_guard<std::recursive_mutex> guard(ModuleLock());
  return g_appName;
}

bool RefreshModuleProfiles(std::string& error) {
  StoreEngineEnvironment* environment = nullptr;
  {
    // The lock is held just to read the pointer, so a running refresh does not block other
    // threads' readiness checks. The environment has to outlive the refresh, so StopModule must
    // not run meanwhile.
    std::lock_guard<std::recursive_mutex> guard(ModuleLock());
    environment = g_engineEnvironment;
  }
  return environment == nullptr || RefreshProfilesAtLogin(*environment, error);
}

int RunModuleLegacyFlow(const std::string& name, const char* arguments, const char* table,
                        char** result, int* length, char* message) {
  StoreEngineEnvironment* environment = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(ModuleLock());
    environment = g_engineEnvironment;
  }
  // Unlike RefreshModuleProfiles, a missing environment is a failure here, because the caller
  // expects a result buffer.
  if (environment == nullptr) {
    WriteMessageBuffer(message, "[QVSDK]The request definition engine is not started.");
    return kFailed;
  }
  return CheckInterfaceVisible(*environment, name, arguments, table, result, length, message);
}

std::string BaseModuleTraceText() {
  std::lock_guard<std::recursive_mutex> guard(ModuleLock());
  return g_QVBase != nullptr ? g_QVBase->TraceLog() : std::string();
}

int StartModule(const char* name, int length, char* message) {
  CreatedObjects created;
  // The record of created objects is dropped, so the next attempt finds and reuses what a failed
  // one made.
  return StartCreating(name, length, message, created);
}

void StopModule() {
  std::lock_guard<std::recursive_mutex> guard(ModuleLock());
  CreatedObjects all;
  // Every flag can be set even after a partial start, since Delete passes over null pointers.
  all.base = all.crypt = all.com = all.sysProperty = all.sysInfo = all.globalVar = all.expression =
      true;
  Release(all);
  // The store binding too: the module may be loaded again, and it then binds afresh.
  GDM::ReleaseInstance();
}

bool IsModuleStarted() {
  std::lock_guard<std::recursive_mutex> guard(ModuleLock());
  if (g_QVBase == nullptr || g_QVCom == nullptr || g_QVCrypt == nullptr ||
      g_SysProperty == nullptr || g_SysInfo == nullptr || g_GlobalVar == nullptr) {
    return false;
  }
  // The container belongs to the calling thread, so the answer can be true on one thread and false
  // on another at the same moment. A TException counts as not started and leads to a new start
  // attempt.
  try {
    return GDM::HasDataContainer();
  } catch (const TException&) {
    return false;
  }
}

int InitImpl(const char* name, int length, char* message) {
  // Checked before the lock and any creation, so a refused name leaves the module untouched. A
  // null or empty name skips the check, because StartCreating then keeps the remembered one.
  if (name != nullptr && length > 0 &&
      !IsValidAppName(std::string_view(name, static_cast<size_t>(length)))) {
    WriteMessageBuffer(message, kInvalidAppNameMessage);
    return kFailed;
  }
  std::lock_guard<std::recursive_mutex> guard(ModuleLock());
  CreatedObjects created;
  // When the module is already started for this thread the creation is skipped, and a name passed
  // now is checked but not remembered.
  if (!IsModuleStarted() && StartCreating(name, length, message, created) != 0) {
    Release(created);
    return kFailed;
  }
  try {
    GDM::InitDataContainer();
    if (LoginStatus() != kStatusLoggedOut) {
      NoteOnce(g_keptSessionNoted,
               "[QVSDK]Init while a user is logged in: the session and its system information "
               "are kept.");
    } else {
      g_SysInfo->Init();
    }
  } catch (const TException& e) {
    WriteMessageBuffer(message, e.GetMessage());
    // Nothing is flagged when the module was already running for this thread, so this failure then
    // deletes nothing.
    Release(created);
    return kFailed;
  }
  NoteCallerIdentity();
  return 0;
}

int EnsureModuleReady(bool loginNeeded, char* message) {
  {
    std::lock_guard<std::recursive_mutex> guard(ModuleLock());
    // Check and start share one hold of the lock, so two threads cannot both find the module
    // missing and start it. The name is copied because StartCreating assigns to g_appName while
    // reading the characters passed in.
    if (!IsModuleStarted()) {
      const std::string name = g_appName;
      if (InitImpl(name.data(), static_cast<int>(name.size()), message) != 0) return kFailed;
    }
  }
  if (!loginNeeded) return 0;
  if (LoginStatus() != kStatusOnline) {
    WriteMessageBuffer(message, "SDK0025");
    return kNotLoggedIn;
  }
  return 0;
}

int EnsureCallAllowed(bool loginNeeded, int callType, char* message) {
  // A call refused for readiness or login returns before the frequency check, so -9 and -4 take
  // precedence over -5.
  const int ready = EnsureModuleReady(loginNeeded, message);
  if (ready != 0) return ready;
  const QVString refusal = CheckCallFrequency(callType);
  if (refusal.empty()) return 0;
  WriteMessageBuffer(message, refusal);
  return kFrequencyExceeded;
}
