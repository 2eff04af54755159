/*
 * Holds the state behind the exports, namely two library handles, the owner window and the login
 * lock, along with the helpers that fill the caller's buffers. LoadLibraries binds the store
 * first, then loads QVCrypt and QVCom and publishes their handles in it. CheckInited looks at the
 * framework's global objects to decide whether a body may run. ReleaseBaseObjects takes everything
 * down again, users before the things they use, and RegisterTearDown ties it to the unloading of
 * the library.
 */
#include "base/base_module.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "base/secret_codec.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/qv_base_exports.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/registry_helpers.h"
#include "framework/log/framework_log.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/whole_character_text.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/modules.h"
#include "qvplatform/paths.h"

namespace base {
namespace {

constexpr char kNotInitedText[] = "BAS0000 System has not been inited.";
constexpr char kGdmNotInitedText[] = "BAS0000 System GDM has not been inited.";

// Atomic because it is read and written without the login lock.
std::atomic<uint64_t> g_applicationHandle{0};
platform::ModuleHandle g_hQVCrypt = nullptr;
platform::ModuleHandle g_hQVCom = nullptr;

// Takes the pointer by reference and empties it before the destructor runs, so code reached from
// there, or a second release, finds null.
template <typename Object>
void Delete(Object*& object) {
  delete std::exchange(object, nullptr);
}

platform::ModuleHandle LoadFromFolder(const std::string& path, const char* failure) {
  platform::ModuleHandle module = platform::LoadModule(path);
  if (module == nullptr) throw TException(failure);
  return module;
}

// Made at the first InitModule, after the framework's own statics, so that its destructor runs
// before theirs when the library is unloaded or the process ends.
struct TearDown {
  ~TearDown() { ReleaseBaseObjects(); }
};

}  // namespace

// A function-local static is built at the first call, by one thread only, so the lock does not
// depend on the order in which files are initialised.
std::recursive_mutex& LoginLock() {
  static std::recursive_mutex lock;
  return lock;
}

void SetApplicationHandle(uint64_t handle) { g_applicationHandle.store(handle); }
uint64_t ApplicationHandle() { return g_applicationHandle.load(); }

void SetApplicationHandleText(const std::string& text) {
  if (text.empty()) return;
  // The step through uint32_t keeps a negative number from filling the upper half: -1 becomes
  // 0xFFFFFFFF, not sixteen F digits.
  SetApplicationHandle(static_cast<uint64_t>(static_cast<uint32_t>(StrUtil::ToInt(text))));
}

// May be called again: a module already loaded is kept and only its handle is published anew. If
// QVCom fails to load, QVCrypt stays loaded for the next try.
void LoadLibraries(const std::string& appName) {
  const std::string folder = platform::WithClosingSeparator(GetInstallPath(appName)) + "Bin\\";
  GDM::LoadInstance(appName);
  InitLogLock();
  if (g_hQVCrypt == nullptr) {
    g_hQVCrypt = LoadFromFolder(folder + "QVCrypt.dll", "Load QVCrypt.dll failed!");
  }
  GDM::SetHandle(kQvCryptHandleKey, reinterpret_cast<uintptr_t>(g_hQVCrypt));
  if (g_hQVCom == nullptr) {
    g_hQVCom = LoadFromFolder(folder + "QVCom.dll", "Load QVCom.dll failed!");
  }
  GDM::SetHandle(kQvComHandleKey, reinterpret_cast<uintptr_t>(g_hQVCom));
}

bool FreeLibraries() {
  if (g_hQVCrypt != nullptr) platform::FreeModule(std::exchange(g_hQVCrypt, nullptr));
  if (g_hQVCom != nullptr) platform::FreeModule(std::exchange(g_hQVCom, nullptr));
  return true;
}

void* CryptModule() { return g_hQVCrypt; }
void* ComModule() { return g_hQVCom; }

int ReleaseBaseObjects() {
  // The store may already be gone (the process is ending), so it is not touched here: the stored
  // password and PIN become undecodable once the codec's key is wiped.
  Delete(g_QVCom);
  Delete(g_QVCrypt);
  Delete(g_SysProperty);
  Delete(g_SysInfo);
  WipeSecretKey();
  // Must follow the deletion of g_QVCom and g_QVCrypt, whose function pointers lead into these
  // modules.
  FreeLibraries();
  // The store binding goes with the module: it binds afresh when the module is loaded again.
  GDM::ReleaseInstance();
  return 1;
}

// The static is built at the first call only, so repeated calls do not arrange a second release.
void RegisterTearDown() { static TearDown tearDown; }

int CheckInited(bool needLogin, char* message) {
  if (g_QVCom == nullptr || g_QVCrypt == nullptr || g_SysProperty == nullptr ||
      g_SysInfo == nullptr) {
    WriteMessage(message, kNotInitedText);
    return kResultFailed;
  }
  if (!GDM::HasDataContainer()) {
    WriteMessage(message, kGdmNotInitedText);
    return kResultFailed;
  }
  // Only the online status passes; a key-only login counts as not logged in. The null test above
  // must come first, as g_SysInfo is used here.
  if (needLogin && g_SysInfo->UserInfo.GetStatus() != kStatusOnline) {
    WriteMessage(message, MessageWithCode("BAS0001"));
    return kResultNotLoggedIn;
  }
  WriteMessage(message, "");
  return kResultOk;
}

int AllocOutputBuffer(char** output, const std::string& text) {
  // The parentheses zero the buffer, so the extra byte already ends the text and an empty text
  // still gets a buffer of one byte. With nothrow, a failed allocation gives null, which becomes a
  // TException below.
  char* buffer = new (std::nothrow) char[text.size() + 1]();
  *output = buffer;
  if (buffer == nullptr) throw TException(MessageWithCode("BAS0009"));
  std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

void FreeOutputBuffer(char* buffer) { delete[] buffer; }

void WriteMessage(char* message, std::string_view text) {
  CopyWholeCharacters(message, qvbase::kMessageSize, text);
}

std::string ReadMessage(const char* message) {
  if (message == nullptr) return std::string();
  return std::string(message, strnlen(message, qvbase::kMessageSize));
}

}  // namespace base
