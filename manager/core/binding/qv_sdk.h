// QVSdk: the manager's binding of the business module QVSDK ("Bin\QVSDK.DLL" below the install
// folder of the application name, i.e. Bin/libQVSDK.so). It loads the module and binds eight of
// its C exports by name (qvsdk/qvsdk.h); the owner calls them directly through the fields:
//
//   manager::QVSdk sdk("QVSDK");                 // TException "SDKM000 ..." or "SDKM001 ..."
//   char msg[QVSDK_MESSAGE_SIZE] = {};
//   char* reply = nullptr;
//   int32_t length = 0;
//   int32_t result = sdk.XmlComm(request.c_str(), &reply, &length, msg);
//   ...copy reply...
//   sdk.FreeBuffer(reply, msg);                  // texts of QVSDK go back to the same instance
//
// Construction raises TException with the SDKM000 text when the module cannot be loaded and with
// the SDKM001 text when one of the eight exports is missing (the module is then released: a
// module without TraceLog is refused). Each instance holds one load of the module, released by
// the destructor; the module stays while any instance holds it. The binding keeps no state of its
// own and takes no lock: serialising calls into QVSDK is its owners' business.
#pragma once

#include "framework/types/qv_string.h"
#include "qvplatform/modules.h"
#include "qvsdk/qvsdk.h"

namespace manager {

class QVSdk {
 public:
  explicit QVSdk(const QVString& appName);
  ~QVSdk();
  QVSdk(const QVSdk&) = delete;
  QVSdk& operator=(const QVSdk&) = delete;

  platform::ModuleHandle module = nullptr;
  decltype(&::Login) Login = nullptr;
  decltype(&::Logout) Logout = nullptr;
  decltype(&::SetAlive) SetAlive = nullptr;
  decltype(&::SetConfig) SetConfig = nullptr;
  decltype(&::GetSysInfo) GetSysInfo = nullptr;
  decltype(&::FreeBuffer) FreeBuffer = nullptr;
  decltype(&::XmlComm) XmlComm = nullptr;
  decltype(&::TraceLog) TraceLog = nullptr;
};

}  // namespace manager
