/*
 * Loads the business module and fills the function-pointer fields through BindExport. An object
 * that finishes construction has its module and all its pointers set, so callers need no null
 * tests.
 */
#include "manager/core/binding/qv_sdk.h"

#include "framework/types/t_exception.h"
#include "manager/core/options/manager_messages.h"
#include "manager/core/options/manager_options.h"

namespace manager {
namespace {

constexpr char kLibraryFile[] = "Bin\\QVSDK.DLL";

// Fn is deduced from the field, so the address is cast to that field's own pointer type. A missing
// export leaves null in the field and gives false.
template <typename Fn>
bool BindExport(platform::ModuleHandle module, const char* name, Fn& field) {
  field = reinterpret_cast<Fn>(platform::BindByName(module, name));
  return field != nullptr;
}

}  // namespace

QVSdk::QVSdk(const QVString& appName) {
  // The two parts are joined as they are, so the install path must bring its own trailing
  // separator.
  module = platform::LoadModule(ReadInstallPath(appName) + kLibraryFile);
  if (module == nullptr) throw TException(MessageWithCode("SDKM000"));
  // Every look-up is made, in the order of the fields; all eight are required.
  bool bound = BindExport(module, "Login", Login);
  // The call stands left of && so that an earlier failure cannot skip it: with Logout missing,
  // SetAlive is still looked up and bound stays false.
  bound = BindExport(module, "Logout", Logout) && bound;
  bound = BindExport(module, "SetAlive", SetAlive) && bound;
  bound = BindExport(module, "SetConfig", SetConfig) && bound;
  bound = BindExport(module, "GetSysInfo", GetSysInfo) && bound;
  bound = BindExport(module, "FreeBuffer", FreeBuffer) && bound;
  bound = BindExport(module, "XmlComm", XmlComm) && bound;
  bound = BindExport(module, "TraceLog", TraceLog) && bound;
  if (!bound) {
    // A constructor that throws gets no destructor call, so the module has to be released here.
    platform::FreeModule(module);
    module = nullptr;
    throw TException(MessageWithCode("SDKM001"));
  }
}

QVSdk::~QVSdk() {
  if (module != nullptr) platform::FreeModule(module);
  module = nullptr;
}

}  // namespace manager
